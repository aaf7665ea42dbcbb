/*
 * Form that writes one irrigation entry to many plots at once, or loads an earlier batch and
 * replaces it. Each picker puts a name in a box and its code in a member; mostly the codes are
 * saved and the names are for show. The chosen plots are in FieldCodes, but their total area is in
 * the shared RangeFrm. On OK, btnCommitClick calls writeBatch, which appends and posts one row per
 * plot in the owner diary's dataset, inside one transaction. OwnerFrm must be set for anything to
 * be written, and Status must be set before a batch is loaded or written.
 */
#include "diarywaterupdatefrm.h"
#include "diarywaterfrm.h"
#include "diarywaterrows.h"
#include "waterarithmetic.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/modalhost.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/pickeredit.h"
#include "framework/ui/questions.h"
#include "framework/ui/waitfrm.h"
#include "framework/utils/commalist.h"
#include "framework/utils/procwrappers.h"
#include "framework/utils/textutils.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;
using DiaryWaterRows::nth;

// The form made last. A form clears this only while it still points to itself, so an older form
// going away does not lose a newer one.
TDiaryWaterUpdateFrm* DiaryWaterUpdateFrm = nullptr;

namespace {
// Passed to the select, the delete and the expenses check alike; all three must name the same
// diary type to reach the same batch.
constexpr int kIrrigationDiaryType = 7;
constexpr int kTypeWidth = 150;
constexpr int kMethodWidth = 150;
constexpr int kAmountWidth = 80;

QLabel* label(const QString& name, int text, QWidget* parent)
{
    auto* l = new QLabel(LangText(text), parent);
    l->setObjectName(name);
    return l;
}

// A box whose value is chosen from a list: Enter or a double click opens it, Delete empties it.
QLineEdit* pickerBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // Typing is blocked so that the name shown cannot drift from the code kept beside it; the text
    // changes only through a picker, a load or the Delete key.
    box->setReadOnly(true);
    box->setCursor(Qt::PointingHandCursor);
    box->setStyleSheet(u"QLineEdit { background: #f4f6fa; }"_s);
    return box;
}

QDateTime dayOf(const QDateEdit& edit)
{
    // Midnight on both ends makes the comparison in writeBatch one of whole days: a period from a
    // day to that same day is accepted.
    return QDateTime(edit.date(), QTime(0, 0));
}
} // namespace

TDiaryWaterUpdateFrm::TDiaryWaterUpdateFrm(TData& data, QWidget* parent)
    : TTVBasicFrm(*data.Conn1, u"DiaryWaterUpdateFrm"_s, QSize(620, 560), parent), m_data(data)
{
    DiaryWaterUpdateFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(1216));
    // The controls must exist before the next two calls, which hide fertiliser panels and fill the
    // area label. DataChanged is cleared last, so nothing done while building counts as a change.
    buildControls();
    hideUnusedFertilisers();
    showDunams();
    DataChanged = false;
}

TDiaryWaterUpdateFrm::~TDiaryWaterUpdateFrm()
{
    if (DiaryWaterUpdateFrm == this)
        DiaryWaterUpdateFrm = nullptr;
}

// Builds the form from top to bottom, with `row` counting the lines of the upper grid, and gives
// the boxes their starting values. Signals are connected only after that, so the defaults do not
// mark the form as changed. The pickers, event filters and tab order come last because they refer
// to boxes from the whole form.
void TDiaryWaterUpdateFrm::buildControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 4, 8, 8);

    auto* top = new QHBoxLayout;
    m_btnClose = toolButton(this, u"BtnClose"_s, LangText(705), VornIcon::Close);
    top->addWidget(m_btnClose);
    top->addStretch();
    root->addLayout(top);

    auto* upper = new QFrame(this);
    upper->setObjectName(u"Panel1"_s);
    auto* grid = new QGridLayout(upper);
    grid->setColumnStretch(1, 1);
    int row = 0;

    m_edtFields = new QPlainTextEdit(upper);
    m_edtFields->setObjectName(u"edtFields"_s);
    m_edtFields->setReadOnly(true);
    m_edtFields->setFixedHeight(44);
    m_edtFields->viewport()->setCursor(Qt::PointingHandCursor);
    m_lblDunams = label(u"lblDunams"_s, 1196, upper);
    grid->addWidget(label(u"lblFields"_s, 1195, upper), row, 0);
    grid->addWidget(m_edtFields, row, 1);
    grid->addWidget(m_lblDunams, row++, 2);

    auto* period = new QHBoxLayout;
    for (size_t i = 0; i < m_dates.size(); ++i) {
        auto* date = new QDateEdit(QDate::currentDate(), upper);
        SetUpDateEdit(*date, i == 0 ? u"JvDateEdit1"_s : u"JvDateEdit2"_s);
        m_dates[i] = date;
        if (i == 1)
            period->addWidget(label(u"Label2"_s, 1193, upper));
        period->addWidget(date);
    }
    period->addStretch();
    grid->addWidget(label(u"Label1"_s, 1192, upper), row, 0);
    grid->addLayout(period, row++, 1, 1, 2);

    m_edtStage = pickerBox(u"edtStage"_s, upper);
    m_edtWorkers = pickerBox(u"edtWorkers"_s, upper);
    m_edtInstractor = pickerBox(u"edtInstractor"_s, upper);
    const std::tuple<const char16_t*, int, QLineEdit*> choices[] = {
        {u"Label4", 1194, m_edtStage}, {u"Label7", 1182, m_edtWorkers}, {u"Label10", 1995, m_edtInstractor}};
    for (const auto& [name, text, box] : choices) {
        grid->addWidget(label(QString::fromUtf16(name), text, upper), row, 0);
        grid->addWidget(box, row++, 1);
    }
    m_edtDays = new QLineEdit(upper);
    m_edtDays->setObjectName(u"edtDays"_s);
    // The same limit of 50 as @PIrrigationInterval in DiaryWaterRows::irrigationParams.
    m_edtDays->setMaxLength(50);
    grid->addWidget(label(u"Label8"_s, 1200, upper), row, 0);
    grid->addWidget(m_edtDays, row, 1);
    grid->addWidget(label(u"Label9"_s, 1201, upper), row++, 2);

    // The fertilisers: a heading over each column, a numbered row each.
    auto* headings = new QHBoxLayout;
    headings->setSpacing(6);
    headings->addSpacing(22);
    const std::tuple<const char16_t*, int, int> heads[] = {
        {u"Label3", 2192, kTypeWidth}, {u"Label18", 2193, kMethodWidth}, {u"Label13", 2191, kAmountWidth + 40}};
    for (const auto& [name, text, width] : heads) {
        QLabel* heading = label(QString::fromUtf16(name), text, upper);
        heading->setFixedWidth(width);
        heading->setAlignment(Qt::AlignCenter);
        headings->addWidget(heading);
    }
    headings->addStretch();
    grid->addLayout(headings, row++, 0, 1, 3);
    const char16_t* const panels[] = {u"JvXPContainer2", u"JvXPContainer3", u"JvXPContainer4"};
    const char16_t* const numbers[] = {u"Label15", u"Label11", u"Label14"};
    for (int n = 1; n <= 3; ++n) {
        // Fertilisers are numbered from 1, as in the column names, but stored from index 0:
        // fertiliser 3 is m_fertRows[2].
        FertRow& fert = m_fertRows[size_t(n - 1)];
        fert.panel = new QFrame(upper);
        fert.panel->setObjectName(QString::fromUtf16(panels[n - 1]));
        auto* line = new QHBoxLayout(fert.panel);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        fert.number = new QLabel(QString::number(n), fert.panel);
        fert.number->setObjectName(QString::fromUtf16(numbers[n - 1]));
        fert.number->setFixedWidth(16);
        fert.type = pickerBox(u"edtFertType"_s + nth(n), fert.panel);
        fert.type->setFixedWidth(kTypeWidth);
        fert.method = pickerBox(u"edtFertMethod"_s + nth(n), fert.panel);
        fert.method->setFixedWidth(kMethodWidth);
        fert.amount = new QLineEdit(u"0"_s, fert.panel);
        fert.amount->setObjectName(u"edtTotFert"_s + nth(n));
        fert.amount->setFixedWidth(kAmountWidth);
        for (QWidget* w : std::initializer_list<QWidget*>{fert.number, fert.type, fert.method, fert.amount})
            line->addWidget(w);
        line->addStretch();
        grid->addWidget(fert.panel, row++, 0, 1, 3);
    }

    auto* water = new QHBoxLayout;
    m_edtTotWater = new QLineEdit(u"0"_s, upper);
    m_edtTotWater->setObjectName(u"edtTotWater"_s);
    m_edtTotWater->setFixedWidth(kAmountWidth);
    water->addWidget(label(u"Label5"_s, 1211, upper));
    water->addWidget(m_edtTotWater);
    m_radioGroup1 = new QGroupBox(LangText(1202), upper);
    m_radioGroup1->setObjectName(u"RadioGroup1"_s);
    auto* items = new QVBoxLayout(m_radioGroup1);
    for (size_t i = 0; i < m_waterItems.size(); ++i) {
        m_waterItems[i] = new QRadioButton(LangText(i == 0 ? 1204 : 1205), m_radioGroup1);
        m_waterItems[i]->setObjectName(u"RadioGroup1Item%1"_s.arg(i));
        items->addWidget(m_waterItems[i]);
    }
    // The first item is the default. It is checked before `toggled` is connected, so this is not
    // taken for a change.
    m_waterItems[0]->setChecked(true);
    water->addSpacing(12);
    water->addWidget(m_radioGroup1);
    water->addStretch();
    grid->addLayout(water, row++, 0, 1, 3);
    root->addWidget(upper);

    // Read after a successful write: when ticked, the form stays open with its values for another
    // batch. It is not connected to `changed`, so ticking it alone gives OK nothing to write.
    m_cbDontClean = new QCheckBox(LangText(2209), this);
    m_cbDontClean->setObjectName(u"cbDontClean"_s);
    m_cbDontClean->setToolTip(LangText(2244));
    root->addWidget(m_cbDontClean);
    root->addStretch();

    auto* buttons = new QFrame(this);
    buttons->setObjectName(u"bPanel"_s);
    auto* bottom = new QHBoxLayout(buttons);
    m_btnCommit = new QPushButton(LangText(405), buttons);
    m_btnCommit->setObjectName(u"btnCommit"_s);
    m_btnCommit->setDefault(true);
    m_btnRollBack = new QPushButton(LangText(717), buttons);
    m_btnRollBack->setObjectName(u"btnRollBack"_s);
    bottom->addStretch();
    bottom->addWidget(m_btnCommit);
    bottom->addWidget(m_btnRollBack);
    root->addWidget(buttons);
    // OK is the default button and Esc cancels, as in a dialog.
    setDefaultButton(m_btnCommit);
    setCancelButton(m_btnRollBack);

    // Each change counts: OK with none only closes the form.
    const auto changed = [this] { DataChanged = true; };
    connect(m_edtFields, &QPlainTextEdit::textChanged, this, changed);
    for (QDateEdit* date : m_dates)
        connect(date, &QDateEdit::dateChanged, this, changed);
    for (QLineEdit* box : {m_edtStage, m_edtWorkers, m_edtInstractor, m_edtDays, m_edtTotWater})
        connect(box, &QLineEdit::textChanged, this, changed);
    for (const FertRow& fert : m_fertRows)
        for (QLineEdit* box : {fert.type, fert.method, fert.amount})
            connect(box, &QLineEdit::textChanged, this, changed);
    // One button is enough: the two exclude each other, so a switch in either direction toggles
    // the second.
    connect(m_waterItems[1], &QRadioButton::toggled, this, changed);

    // The handlers refuse bad input by throwing TDbError, so they are run through runGuarded and
    // not called straight from the signal.
    connect(m_btnCommit, &QPushButton::clicked, this, [this] { runGuarded([this] { btnCommitClick(); }); });
    connect(m_btnRollBack, &QPushButton::clicked, this, [this] { runGuarded([this] { btnRollBackClick(); }); });
    connect(m_btnClose, &QToolButton::clicked, this, [this] { runGuarded([this] { BtnCloseClick(); }); });

    // The plots box is not in the table of eventFilter, so Delete does not clear FieldCodes; the
    // plots change through the picker or a load.
    OpenPickerOnEnter(*m_edtFields, [this] { edtFieldsDblClick(); });
    const std::pair<QLineEdit*, std::function<void()>> pickers[] = {
        {m_edtStage, [this] { edtStageDblClick(); }},
        {m_edtWorkers, [this] { edtWorkersDblClick(); }},
        {m_edtInstractor, [this] { edtInstractorDblClick(); }},
        {m_fertRows[0].type, [this] { edtFertTypeDblClick(1); }},
        {m_fertRows[1].type, [this] { edtFertTypeDblClick(2); }},
        {m_fertRows[2].type, [this] { edtFertTypeDblClick(3); }},
        {m_fertRows[0].method, [this] { edtFertMethodDblClick(1); }},
        {m_fertRows[1].method, [this] { edtFertMethodDblClick(2); }},
        {m_fertRows[2].method, [this] { edtFertMethodDblClick(3); }},
    };
    for (const auto& [box, open] : pickers) {
        OpenPickerOnEnter(*box, open);
        box->installEventFilter(this);   // Delete empties it
    }
    // The dates are watched for loss of focus, when eventFilter stores them as settings.
    for (QWidget* date : m_dates)
        date->installEventFilter(this);

    // Each call places the second widget after the first, so the pairs must run from front to
    // back. `previous` carries the chain through the nine fertiliser boxes, hidden ones included.
    setTabOrder(m_edtFields, m_dates[0]);
    setTabOrder(m_dates[0], m_dates[1]);
    setTabOrder(m_dates[1], m_edtStage);
    setTabOrder(m_edtStage, m_edtWorkers);
    setTabOrder(m_edtWorkers, m_edtInstractor);
    setTabOrder(m_edtInstractor, m_edtDays);
    QWidget* previous = m_edtDays;
    for (const FertRow& fert : m_fertRows)
        for (QWidget* box : std::initializer_list<QWidget*>{fert.type, fert.method, fert.amount}) {
            setTabOrder(previous, box);
            previous = box;
        }
    setTabOrder(previous, m_edtTotWater);
    setTabOrder(m_edtTotWater, m_waterItems[0]);
    setTabOrder(m_waterItems[0], m_btnCommit);
}

// Hides the rows beyond the user's FertsAmount: 1 hides rows 2 and 3, 2 hides row 3, and 3 or more
// hides none. Zero counts as 1, so the first row stays, and without a user record all three are
// shown. Hidden rows are still loaded and written, so a batch keeps a third fertiliser that this
// user cannot see.
void TDiaryWaterUpdateFrm::hideUnusedFertilisers()
{
    TTvADODataSet& user = *m_data.UserInfoQry;
    const int ferts = user.Active() && !user.IsEmpty() ? user.FieldByName(u"FertsAmount"_s).asInteger() : 3;
    for (int n = std::max(ferts, 1) + 1; n <= 3; ++n)
        m_fertRows[size_t(n - 1)].panel->hide();
    adjustSize();
}

int& TDiaryWaterUpdateFrm::fertType(int row)
{
    // A reference is returned so that the pickers and LoadForUpdate can store into the member
    // itself. Any row other than 1 or 2 means the third, here and in fertMethod.
    return row == 1 ? FertType1 : row == 2 ? FertType2 : FertType3;
}

int& TDiaryWaterUpdateFrm::fertMethod(int row)
{
    return row == 1 ? FertMethod1 : row == 2 ? FertMethod2 : FertMethod3;
}

int TDiaryWaterUpdateFrm::waterChoice() const
{
    // The answer is a WaterArithmetic constant, as BatchWaterPerDunamPerDay takes it, and not the
    // index of the button.
    return m_waterItems[1]->isChecked() ? WaterArithmetic::WaterTotalOfPlots : WaterArithmetic::WaterPerDunamDaily;
}

void TDiaryWaterUpdateFrm::setWaterChoice(int item)
{
    // Only 1 selects the second item; any other stored value falls back to the first.
    m_waterItems[item == 1 ? 1 : 0]->setChecked(true);
}

void TDiaryWaterUpdateFrm::showDunams()
{
    // Without a RangeFrm the area is shown as 0. The label does not follow TotalDunams by itself,
    // so code that changes the total must call this again.
    const QString area = FormatN(RangeFrm ? RangeFrm->TotalDunams : 0, 5, 1).trimmed();
    // "נבחרו 12.5 דונם" in Hebrew, "12.5 dunams selected" elsewhere.
    m_lblDunams->setText(language() == 1 ? LangText(1213) + u' ' + area + u' ' + LangText(1214)
                                         : area + u' ' + LangText(1214) + u' ' + LangText(1213));
}

void TDiaryWaterUpdateFrm::rememberSetting(const QString& name, const QString& value)
{
    // The key ends in the user's code, so several users of one Windows account keep separate
    // values.
    RegWriteString(RegRoot::CurrentUser, kVornKey + u"\\DiaryWaterUpdateFrm\\"_s + QString::number(userCode()),
                   name, value);
}

// --- the pickers -----------------------------------------------------------------------

void TDiaryWaterUpdateFrm::edtFieldsDblClick()
{
    // The label is refreshed after the picker returns, because the selected area is read from
    // RangeFrm.
    ChooseActivePlots(*m_edtFields, FieldCodes);
    showDunams();
    m_edtWorkers->setFocus();
}

// Common to all the single-choice pickers: shows `list`, then puts the chosen name in `box` and
// the value of column `key` in `code`. `key` must be the column by which LoadForUpdate looks the
// name up, or a saved batch would come back with another name. `filter` and `addAdvisers` are
// passed on to the list form.
void TDiaryWaterUpdateFrm::chooseByName(TDataSet& list, int caption, QLineEdit& box, const QString& key, int& code,
                                        const QString& filter, bool addAdvisers)
{
    QString name;
    {
        // The choice lives only in this block, so it is gone before the chosen row is read from
        // the list below.
        TList1Choice choice(connection(), list, caption);
        if (addAdvisers)
            choice->bindAddItems(&TList1Frm::AddInstractors);
        choice->ShowList1(&box, box.text(), filter, name);
    }
    // The list is left on the row chosen; a cancel gives the name the box had.
    if (!name.isEmpty()) {
        box.setText(name);
        code = list.FieldByName(key).asInteger();
    }
}

void TDiaryWaterUpdateFrm::edtStageDblClick()
{
    chooseByName(*m_data.FieldStageQry, 1173, *m_edtStage, u"Code"_s, StageCode);
    m_edtFields->setFocus();
}

void TDiaryWaterUpdateFrm::edtWorkersDblClick()
{
    // A local copy holds the active workers, so the shared list keeps its own rows. It lives until
    // chooseByName has read the code from it.
    TDataSet active;
    CloneActiveWorkers(active, *m_data.WorkersQry);
    chooseByName(active, 1215, *m_edtWorkers, u"Code"_s, WorkerCode);
    m_edtInstractor->setFocus();
}

void TDiaryWaterUpdateFrm::edtInstractorDblClick()
{
    // Advisers are keyed by UserSerial, not Code, and this is the one picker that binds
    // AddInstractors to the list form.
    chooseByName(*m_data.InstractorsQry, 1994, *m_edtInstractor, u"UserSerial"_s, InstractorCode, {}, true);
    m_edtDays->setFocus();
}

void TDiaryWaterUpdateFrm::edtFertTypeDblClick(int row)
{
    // Keyed as the diary keys it: for a fertiliser FK is the input's own key.
    chooseByName(*m_data.FertTypesQry, 1178, *edtFertType(row), u"FK"_s, fertType(row));
    edtFertMethod(row)->setFocus();
}

void TDiaryWaterUpdateFrm::edtFertMethodDblClick(int row)
{
    // The batch entry does not reckon amounts per dunam for a period or for the plot per day.
    TDataSet methods;
    // The filter is put on a clone. On the shared query it would also hide codes 3 and 6 from the
    // lookups in LoadForUpdate, and a batch using them would show no method name.
    methods.Clone(*m_data.FertilizationMethodsQry);
    methods.setFilter(u"Code <> 3 and Code <> 6"_s);
    methods.setFiltered(true);
    chooseByName(methods, 1190, *edtFertMethod(row), u"Code"_s, fertMethod(row));
    edtTotFert(row)->setFocus();
}

// Does two jobs for the boxes it watches: Delete or Backspace empties a picker box, and leaving
// the stage or a date stores its value as a setting.
bool TDiaryWaterUpdateFrm::eventFilter(QObject* watched, QEvent* event)
{
    // The cast is valid only for a key press, so `key` stays null for other events.
    const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    if (key && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)) {
        const std::pair<QLineEdit*, int*> boxes[] = {
            {m_edtStage, &StageCode}, {m_edtWorkers, &WorkerCode}, {m_edtInstractor, &InstractorCode},
            {m_fertRows[0].type, &FertType1}, {m_fertRows[1].type, &FertType2}, {m_fertRows[2].type, &FertType3},
            {m_fertRows[0].method, &FertMethod1}, {m_fertRows[1].method, &FertMethod2},
            {m_fertRows[2].method, &FertMethod3},
        };
        for (const auto& [box, code] : boxes) {
            if (watched == box) {
                // Name and code are cleared together; with the code left behind, an empty box
                // would still save the old choice. clear() also fires textChanged, which sets
                // DataChanged, and returning true stops the key here.
                box->clear();
                *code = 0;
                return true;
            }
        }
    }
    // The setting is stored as soon as the box is left, whether or not the batch is written later.
    // The event is not consumed and goes on to the base class.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_edtStage)
            rememberSetting(u"edtStage"_s, m_edtStage->text());
        else if (watched == m_dates[0] || watched == m_dates[1])
            rememberSetting(watched == m_dates[0] ? u"FromDate"_s : u"ToDate"_s,
                            static_cast<QDateEdit*>(watched)->date().toString(u"dd/MM/yyyy"_s));
    }
    return TTVBasicFrm::eventFilter(watched, event);
}

// --- loading and writing a batch -------------------------------------------------------

void TDiaryWaterUpdateFrm::LoadForUpdate(int fk)
{
    // Fetches one batch by user, number and Status into a local dataset and spreads it over the
    // boxes and code members. It records the number in EditFK but does not set EditMode, on which
    // the replacing of the old batch depends.
    TTvADODataSet batch;
    batch.CommandText = u"SP90s_DiariesSelectForUpdate;1"_s;
    batch.setLockType(ltBatchOptimistic);
    batch.addParam(u"@PDiaryType"_s, ftInteger, pdInput, kIrrigationDiaryType);
    batch.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    batch.addParam(u"@PFK"_s, ftInteger, pdInput, fk);
    batch.addParam(u"@PStatusCode"_s, ftInteger, pdInput, Status);
    batch.setConnection(&connection());
    batch.Open();
    batch.setConnection(nullptr);
    // Checked before any control is touched, so a batch that is not found leaves the form as it
    // was.
    if (batch.IsEmpty())
        throw TDbError(LangText(2245).arg(fk));
    const auto field = [&](const QString& name) -> TField& { return batch.FieldByName(name); };
    m_dates[0]->setDate(field(u"Fromdate"_s).asDateTime().date());
    m_dates[1]->setDate(field(u"ToDate"_s).asDateTime().date());
    // The names are read without moving the shared lists: the form keeps its own choices.
    const auto nameOf = [](TTvADODataSet* list, const QString& key, int code) {
        // Code 0 stands for nothing chosen and gives an empty name.
        if (code == 0 || !list->Active())
            return QString();
        return list->Lookup(key, code, u"Name"_s).toString();
    };
    // The lists must be open before the first nameOf call, which gives an empty name for a closed
    // one.
    for (TTvADODataSet* list : {m_data.FieldStageQry, m_data.FertTypesQry, m_data.FertilizationMethodsQry,
                                m_data.WorkersQry, m_data.InstractorsQry})
        if (!list->Active())
            list->Open();
    StageCode = field(u"FieldStageCode"_s).asInteger();
    m_edtStage->setText(nameOf(m_data.FieldStageQry, u"Code"_s, StageCode));
    FieldCodes = field(u"FieldsCodes"_s).asString();
    m_edtFields->setPlainText(field(u"Fields"_s).asString());
    // writeBatch and showDunams take the total area from RangeFrm, so the batch's stored total has
    // to be put there as if its plots had just been picked.
    EnsureRangeFrm().TotalDunams = field(u"TotDunams"_s).asFloat();
    for (int n = 1; n <= 3; ++n) {
        fertType(n) = field(u"FertTypeCode"_s + nth(n)).asInteger();
        edtFertType(n)->setText(nameOf(m_data.FertTypesQry, u"FK"_s, fertType(n)));
        fertMethod(n) = field(u"FertilizationMethodCode"_s + nth(n)).asInteger();
        edtFertMethod(n)->setText(nameOf(m_data.FertilizationMethodsQry, u"Code"_s, fertMethod(n)));
    }
    WorkerCode = field(u"WorkerCode"_s).asInteger();
    m_edtWorkers->setText(nameOf(m_data.WorkersQry, u"Code"_s, WorkerCode));
    m_edtDays->setText(field(u"IrrigationInterval"_s).asString());
    setWaterChoice(field(u"WaterCalcMethod"_s).asInteger());
    // Fifteen digits keep the figure intact for saving it again: with the default six, 1234.5678
    // would come back as 1234.57. The text has a decimal point in every locale, which is what
    // typedNumber reads.
    m_edtTotWater->setText(QString::number(field(u"WaterPerDunamPerDay"_s).asFloat(), 'g', 15));
    InstractorCode = field(u"InstractorCode"_s).asInteger();
    m_edtInstractor->setText(nameOf(m_data.InstractorsQry, u"UserSerial"_s, InstractorCode));
    // These columns are numbered from FertAmount1, so the plain number is used here and not nth,
    // which gives no suffix for the first.
    for (int n = 1; n <= 3; ++n)
        edtTotFert(n)->setText(QString::number(field(u"FertAmount"_s + QString::number(n)).asFloat(), 'g', 15));
    EditFK = fk;
    showDunams();
}

// Reads a box as a number, with an empty box as 0. The C locale is used, so 12.5 is written with a
// point whatever the system's settings. Text that is no number moves the focus to its box before
// the error is thrown, so the user lands on the entry to correct.
double TDiaryWaterUpdateFrm::typedNumber(QLineEdit& box) const
{
    const QString text = box.text().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        box.setFocus();
        throw TDbError(LangText(2239).arg(text));
    }
    return value;
}

void TDiaryWaterUpdateFrm::btnCommitClick()
{
    // Nothing typed or chosen: nothing is written, and nothing needs reading again.
    if (!DataChanged || !OwnerFrm) {
        finish(mrOk);
        return;
    }
    TDiaryWaterFrm& owner = *OwnerFrm;
    // Asked in every language: hand-made expense changes are lost in English too.
    if (EditMode) {
        TTvADODataSet& rows = owner.Qry1();
        // The serial is that of the row the owner's grid stands on, or 0 when it has none.
        const int serial = rows.Active() && !rows.IsEmpty() ? rows.FieldByName(u"UserSerial"_s).asInteger() : 0;
        // The question is asked only when the check finds manual changes. Any answer but Yes
        // leaves the form open with nothing written.
        if (ExpensesCheckIfManualUpdate(connection(), userCode(), kIrrigationDiaryType, serial, EditFK)
            && TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbYes | mbNo, LangText(2264)) != mrYes)
            return;
    }
    writeBatch(owner);
    // Reached only when writeBatch did not throw, so a refused batch can be corrected and tried
    // again as an edit. Once written, the form goes back to adding: if it stays open, the next OK
    // appends a new batch and does not delete this one.
    EditMode = false;
    EditFK = 0;
    owner.btnRetryClick();
    if (!m_cbDontClean->isChecked())
        finish(mrOk);
    DataChanged = false;
}

// Checks the input, then deletes the old batch if there is one and posts a row for each plot
// through the owner's dataset. Any failure undoes the whole and is passed on to the caller.
void TDiaryWaterUpdateFrm::writeBatch(TDiaryWaterFrm& owner)
{
    using namespace WaterArithmetic;
    const QDateTime from = dayOf(*m_dates[0]);
    const QDateTime to = dayOf(*m_dates[1]);
    if (from > to) {
        m_dates[1]->setFocus();
        throw TDbError(LangText(842));
    }
    // Every figure is read before anything is written.
    const double water = typedNumber(*m_edtTotWater);
    std::array<double, 3> amounts{};
    for (int n = 1; n <= 3; ++n)
        amounts[size_t(n - 1)] = typedNumber(*edtTotFert(n));
    const double totalArea = RangeFrm ? RangeFrm->TotalDunams : 0;
    const double days = PeriodDays(from, to);
    QStringList plots = SplitCommaList(FieldCodes);
    // An empty piece would turn into plot number 0 through toInt and add a row for it.
    plots.removeAll(QString());

    TTvADODataSet& rows = owner.Qry1();
    const TBusyCursor busy;
    try {
        // One batch is written whole or not at all: a refusal at any plot keeps the old batch.
        TTvTransaction transaction(connection());
        owner.BatchFK = -1;
        // BatchFK is -1 only while this batch is being posted. The guard resets it to 0 on an
        // exception too, so a later single post in the diary does not find the mark.
        auto endBatch = qScopeGuard([&] { owner.BatchFK = 0; });
        if (EditMode) {
            // The delete belongs to the same transaction as the inserts, and EditFK is the number
            // LoadForUpdate kept.
            TTvADOStoredProc sp(connection(), u"SP90d_DiariesDeleteBeforeUpdate;1"_s);
            sp.addParam(u"@PDiaryType"_s, ftInteger, pdInput, kIrrigationDiaryType);
            sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
            sp.addParam(u"@PFK"_s, ftInteger, pdInput, EditFK);
            sp.addParam(u"@PStatusCode"_s, ftInteger, pdInput, Status);
            sp.addParam(u"@PUpDateExpenses"_s, ftInteger, pdInput, 1);
            sp.ExecProc();
        }
        // The areas come from a copy of the plot list, so no screen's current plot moves.
        TDataSet areas;
        areas.Clone(*m_data.FieldsQry);
        for (const QString& plot : plots) {
            rows.Append();
            rows.FieldByName(u"FieldCode"_s).setValue(plot.toInt());
            // A plot missing from the list gets area 0, and BatchFertAmount has to deal with that.
            const double area = areas.Locate(u"Code"_s, plot.toInt()) ? areas.FieldByName(u"Dunams"_s).asFloat() : 0;
            // An empty stage is left empty, and the diary's check refuses it.
            rows.FieldByName(u"FieldStageCode"_s).setValue(StageCode != 0 ? QVariant(StageCode) : QVariant());
            // An unused fertiliser is written as 0, unlike the stage above, where 0 becomes null.
            for (int n = 1; n <= 3; ++n)
                rows.FieldByName(u"FertTypeCode"_s + nth(n)).setValue(fertType(n));
            rows.FieldByName(u"FromDate"_s).setValue(from);
            rows.FieldByName(u"ToDate"_s).setValue(to);
            rows.FieldByName(u"StatusCode"_s).setValue(Status);
            // The column holds the choice's constant plus 1. LoadForUpdate does not read the
            // choice back from here but from WaterCalcMethod, where 1 means the second item.
            rows.FieldByName(u"IrrigationMethodCode"_s).setValue(waterChoice() + 1);
            // The adviser, interval and worker are set only when given, and are otherwise left as
            // the new row has them. For the worker the box's text decides, which works because the
            // box and its code are emptied together.
            if (InstractorCode != 0)
                rows.FieldByName(u"InstractorCode"_s).setValue(InstractorCode);
            if (!m_edtDays->text().isEmpty())
                rows.FieldByName(u"IrrigationInterval"_s).setValue(m_edtDays->text());
            if (!m_edtWorkers->text().isEmpty())
                rows.FieldByName(u"WorkerCode"_s).setValue(WorkerCode);
            try {
                // The water figure rests on the batch's total area and days, so it is the same for
                // each plot. The fertiliser amount also takes the plot's own area and must be
                // worked out per row. Either may throw ZeroArea, which becomes a message for the
                // user below.
                rows.FieldByName(u"WaterPerDunamPerDay"_s)
                    .setValue(BatchWaterPerDunamPerDay(waterChoice(), water, totalArea, days));
                for (int n = 1; n <= 3; ++n) {
                    rows.FieldByName(u"FertilizationMethodCode"_s + nth(n)).setValue(fertMethod(n));
                    rows.FieldByName(u"FertPerm3Water"_s + nth(n))
                        .setValue(BatchFertAmount(fertMethod(n), amounts[size_t(n - 1)], totalArea, area));
                }
            } catch (const ZeroArea&) {
                throw TDbError(LangText(2208));
            }
            // Posting runs the diary's own checks; an exception from them ends the loop, and the
            // plots already posted are undone with the rest.
            rows.Post();
        }
        // Commits once, after the last plot; leaving the block earlier by an exception skips this.
        transaction.commit();
    } catch (...) {
        // Nothing of this batch was kept: the owner shows again what the database holds.
        if (rows.Active() && rows.State() != dsBrowse)
            rows.Cancel();
        // By now the transaction has ended and BatchFK is 0 again, so the refresh reads the
        // restored data. An error from the refresh is swallowed so that the user sees the one that
        // stopped the batch, rethrown below.
        try {
            owner.btnRetryClick();
        } catch (const std::exception&) {
        }
        throw;
    }
}

// --- closing ---------------------------------------------------------------------------

void TDiaryWaterUpdateFrm::finish(int result)
{
    // Inside a modal host the result ends the dialog; a form shown any other way has nobody
    // waiting for a result and is just closed.
    if (qobject_cast<TModalHost*>(parentWidget()))
        setModalResult(result);
    else
        close();
}

void TDiaryWaterUpdateFrm::btnRollBackClick()
{
    // A row the owner was still inserting is dropped, so it does not stay pending in the diary. A
    // row being edited is left alone.
    if (OwnerFrm) {
        TTvADODataSet& rows = OwnerFrm->Qry1();
        if (rows.Active() && rows.State() == dsInsert)
            rows.Cancel();
    }
    finish(mrCancel);
}

void TDiaryWaterUpdateFrm::BtnCloseClick()
{
    btnRollBackClick();
}

void TDiaryWaterUpdateFrm::FormClose(TCloseAction& action)
{
    // The base class goes first because it can change `action`, which is tested next. The pointer
    // is cleared here and not only in the destructor, so a closed form is no longer found even if
    // it is freed later.
    TTVBasicFrm::FormClose(action);
    // A closed form is freed: the next command makes a new one.
    if (action == caFree && DiaryWaterUpdateFrm == this)
        DiaryWaterUpdateFrm = nullptr;
}
