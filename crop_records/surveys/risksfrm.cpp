/*
 * Edits risk surveys as master and detail: the chapter chosen in the selector gives the surveys of
 * the header, and the current survey gives the risk lines in the grid. Choosing a chapter posts
 * what is being edited, then openSurveys reads the surveys and their AfterOpen loads the lines;
 * moving to another survey loads them again. Rows are read and written through stored procedures,
 * the writes in writeHeader, removeHeader, writeLine and removeLine. New surveys come from the two
 * buttons, which call a procedure and reopen the list on the serial it returns. The level lists
 * have to be open for the lines, whose lookup fields take their names from them.
 */
#include "risksfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/fieldlink.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TRisksFrm* RisksFrm = nullptr;

namespace {
// Shared by the long text fields, the new chapter's edit and the procedure parameters, so that
// they agree on the longest text.
constexpr int kTextSize = 1000;

QLabel* caption(QWidget* parent, const QString& name, int text)
{
    auto* label = new QLabel(MessageText(text), parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* edit(QWidget* parent, const QString& name, int minimumWidth)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(minimumWidth);
    return e;
}

QPushButton* button(QWidget* parent, const QString& name, int text, const QIcon& icon)
{
    auto* b = new QPushButton(icon, MessageText(text), parent);
    b->setObjectName(name);
    return b;
}

// Every write sends the language and the account first.
TRowWriter& loginValues(TRowWriter& writer)
{
    // Returns the caller's own writer, so that a write can go on chaining its fields after these
    // two.
    return writer.value(u"@PLang"_s, ftInteger, language()).value(u"@PUser"_s, ftInteger, userCode());
}
} // namespace

// The order of the build calls matters: the header's chapter selector and the lines' lookup fields
// take the datasets that buildLists sets up. Nothing is read here; the reading starts in
// FormCreate.
TRisksFrm::TRisksFrm(TData& data, QWidget* parent)
    : TTvBasicMasterDetailFrm(*data.Conn1, u"RisksFrm"_s, parent), m_data(data),
      m_chaptersQry(std::make_unique<TTvADODataSet>(this)),
      m_riskLevelsQry(std::make_unique<TTvADODataSet>(this)),
      m_riskBasicLevelsQry(std::make_unique<TTvADODataSet>(this))
{
    RisksFrm = this;
    setWindowTitle(MessageText(1777));
    resize(1180, 680);
    buildLists();
    buildHeader();
    buildLines();
    buildDetails();
}

TRisksFrm::~TRisksFrm()
{
    if (RisksFrm == this)
        RisksFrm = nullptr;
}

// --- building ----------------------------------------------------------------------------------

void TRisksFrm::buildLists()
{
    // The parameters get their values in RefreshLists. A plain close and open later, as in
    // sBitBtn1Click, reads again with the same ones.
    TTvADODataSet& chapters = *m_chaptersQry;
    chapters.setObjectName(u"ChaptersQry"_s);
    chapters.CommandText = u"SP1010s_RisksChapters;1"_s;
    chapters.setLockType(ltBatchOptimistic);
    chapters.setDetachedConnection(&connection());
    chapters.addParam(u"@PLang"_s, ftInteger, pdInput);
    chapters.addParam(u"@PUserCode"_s, ftInteger, pdInput);
    chapters.addField(u"Code"_s, ftInteger).setRequired();
    chapters.addField(u"Name"_s, ftWideString, kTextSize).setRequired();
    // Chapters are added by name through the button, never as a row.
    chapters.BeforeInsert = [](TDataSet&) { Abort(); };

    // The same procedure fills two separate datasets, one for each level column of the lines, so
    // that moving in one list does not move the other.
    const std::pair<TTvADODataSet*, const char16_t*> levels[] = {{m_riskLevelsQry.get(), u"RiskLevelsQry"},
                                                                 {m_riskBasicLevelsQry.get(), u"RiskBasicLevelsQry"}};
    for (const auto& [list, name] : levels) {
        list->setObjectName(QString::fromUtf16(name));
        list->CommandText = u"SP1010s_RisksLevels;1"_s;
        list->setLockType(ltReadOnly);
        list->setDetachedConnection(&connection());
        list->addParam(u"@PLang"_s, ftInteger, pdInput);
        list->addField(u"Code"_s, ftInteger).setRequired();
        list->addField(u"Name"_s, ftWideString, 50).setRequired();
        // The language is set at every opening, so no caller has to do it before Open.
        list->BeforeOpen = [](TDataSet& d) { static_cast<TTvADODataSet&>(d).ParamByName(u"@PLang"_s).setValue(language()); };
    }
}

// Sets up the surveys' dataset and the panel over the grid: the chapter and survey selectors with
// their buttons, the new chapter's name, and the edits bound to the current survey.
void TRisksFrm::buildHeader()
{
    TTvADODataSet& surveys = HQry();
    surveys.setLockType(ltBatchOptimistic);
    surveys.addParam(u"@PUser"_s, ftInteger, pdInput);
    surveys.addParam(u"@PChapterCode"_s, ftInteger, pdInput);
    surveys.addField(u"UserCode"_s, ftInteger).setRequired();
    surveys.addField(u"UserSerial"_s, ftInteger).setRequired();
    surveys.addField(u"ChapterCode"_s, ftInteger).setRequired();
    surveys.addField(u"ADate"_s, ftDateTime).setRequired().setDisplayLabel(MessageText(1765));
    surveys.addField(u"Name"_s, ftWideString, 50).setDisplayLabel(MessageText(1766));
    surveys.addField(u"ManagerName"_s, ftWideString, 50).setDisplayLabel(MessageText(1767));
    surveys.addField(u"Remarks"_s, ftWideString, kTextSize).setDisplayLabel(MessageText(1768));
    // Surveys are made by the database from their chapter: the Insert key and the navigator's
    // insert do nothing.
    surveys.BeforeInsert = [this](TDataSet&) {
        HQryBeforeInsert();
        Abort();
    };
    surveys.AfterOpen = [this](TDataSet&) {
        HQryAfterOpen();
        // The serial is taken out as it is read, so it counts for one opening; a later reopening
        // does not jump back to that survey.
        const QVariant serial = std::exchange(m_selectAfterOpen, QVariant());
        if (!serial.isNull()) {
            // Locate moves the header, and HQryAfterScroll would load the lines for that move. The
            // flag holds it back, and the loadLines below reads them once, for the survey finally
            // current.
            const QScopedValueRollback once(m_selecting, true);
            HQry().Locate(u"UserSerial"_s, serial);
        }
        loadLines();
    };

    QWidget* panel = HPanel();
    panel->setFixedHeight(150);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(6);

    auto* choose = new QHBoxLayout;
    m_cmbChapters = new TLookupCombo(panel);
    m_cmbChapters->setObjectName(u"cmbChapters"_s);
    m_cmbChapters->setMinimumWidth(260);
    m_cmbChapters->setListSource(m_chaptersQry.get(), u"Code"_s, u"Name"_s);
    connect(m_cmbChapters, &TLookupCombo::keyValueChanged, this, [this] { runGuarded([this] { cmbChaptersChange(); }); });

    // The surveys by date; the open list shows every survey column.
    m_cmbRisks = new QComboBox(panel);
    m_cmbRisks->setObjectName(u"cmbRisks"_s);
    m_cmbRisks->setMinimumWidth(130);
    auto* surveyList = new TDataSetModel(&surveys, m_cmbRisks);
    surveyList->setColumns({u"ADate"_s, u"Name"_s, u"ManagerName"_s, u"Remarks"_s});
    auto* view = new QTableView(m_cmbRisks);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setMinimumWidth(620);
    m_cmbRisks->setModel(surveyList);
    m_cmbRisks->setView(view);
    // Closed, the box shows column 0, the survey's date; the other columns are seen in the open
    // list.
    m_cmbRisks->setModelColumn(0);
    // Qt sends activated for a choice by the user and not for setCurrentIndex, so followSurvey can
    // move the box without coming back here.
    connect(m_cmbRisks, &QComboBox::activated, this, [this](int index) { runGuarded([&] { cmbRisksChange(index); }); });
    // Keeps the box on the dataset's current survey, or blank (-1) while the surveys are closed.
    // It needs both signals below: one for a move to another row, the other for a list that was
    // read anew.
    const auto followSurvey = [this] {
        const QSignalBlocker quiet(m_cmbRisks);
        m_cmbRisks->setCurrentIndex(HQry().Active() ? HQry().currentIndex() : -1);
    };
    connect(surveyList, &TDataSetModel::currentRowChanged, this, followSurvey);
    connect(surveyList, &QAbstractItemModel::modelReset, this, followSurvey);

    m_jvXPButton1 = button(panel, u"JvXPButton1"_s, 1764, vornIcon(VornIcon::Insert));
    m_jvXPButton2 = button(panel, u"JvXPButton2"_s, 1759,
                           QIcon::fromTheme(u"edit-copy"_s, style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    connect(m_jvXPButton1, &QPushButton::clicked, this, [this] { runGuarded([this] { JvXPButton1Click(); }); });
    connect(m_jvXPButton2, &QPushButton::clicked, this, [this] { runGuarded([this] { JvXPButton2Click(); }); });
    choose->addWidget(caption(panel, u"lblSurvey"_s, 1762));
    choose->addWidget(m_cmbChapters);
    choose->addSpacing(16);
    choose->addWidget(caption(panel, u"Label1"_s, 1763));
    choose->addWidget(m_cmbRisks);
    choose->addSpacing(16);
    choose->addWidget(m_jvXPButton1);
    choose->addWidget(m_jvXPButton2);
    choose->addStretch();
    column->addLayout(choose);

    auto* add = new QHBoxLayout;
    m_edtChaptersNew = edit(panel, u"edtChaptersNew"_s, 260);
    m_edtChaptersNew->setMaxLength(kTextSize);
    m_sBitBtn1 = button(panel, u"sBitBtn1"_s, 1757, vornIcon(VornIcon::Insert));
    connect(m_sBitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { sBitBtn1Click(); }); });
    add->addWidget(caption(panel, u"lblNewSurvey"_s, 1758));
    add->addWidget(m_edtChaptersNew);
    add->addWidget(m_sBitBtn1);
    add->addStretch();
    column->addLayout(add);

    // The survey's own edits.
    m_jvXPContainer1 = new QFrame(panel);
    m_jvXPContainer1->setObjectName(u"JvXPContainer1"_s);
    m_jvXPContainer1->setFrameShape(QFrame::StyledPanel);
    auto* edits = new QHBoxLayout(m_jvXPContainer1);
    edits->setContentsMargins(8, 4, 8, 4);
    const struct {
        const char16_t* label;
        int text;
        const char16_t* edit;
        const char16_t* field;
        int width;
    } items[] = {{u"Label5", 1765, u"JvDBDateTimePicker1", u"ADate", 100},
                 {u"Label2", 1766, u"DBEdit1", u"Name", 150},
                 {u"Label3", 1767, u"DBEdit2", u"ManagerName", 150},
                 {u"Label4", 1768, u"DBEdit3", u"Remarks", 220}};
    for (const auto& item : items) {
        QLineEdit* e = edit(m_jvXPContainer1, QString::fromUtf16(item.edit), item.width);
        bindField(*e, surveys, QString::fromUtf16(item.field));
        edits->addWidget(caption(m_jvXPContainer1, QString::fromUtf16(item.label), item.text));
        // Remarks takes the width left over; the other edits stay near their minimum.
        edits->addWidget(e, QStringView(item.field) == u"Remarks" ? 1 : 0);
        edits->addSpacing(8);
    }
    // DGridEnter sends the focus to this edit, so the name looked up here has to match the one in
    // the table above.
    m_dbEdit1 = m_jvXPContainer1->findChild<QLineEdit*>(u"DBEdit1"_s);
    column->addWidget(m_jvXPContainer1);
}

// Sets up the lines' fields, the rules for new lines and the grid's columns. The command is named
// here already, unlike the header's, but its parameters get their values in loadLines.
void TRisksFrm::buildLines()
{
    TTvADODataSet& lines = DQry();
    lines.CommandText = u"SP1010s_RisksHD;1"_s;
    lines.setLockType(ltBatchOptimistic);
    lines.addParam(u"@PUser"_s, ftInteger, pdInput);
    lines.addParam(u"@PLang"_s, ftInteger, pdInput);
    lines.addParam(u"@PMasterSerial"_s, ftInteger, pdInput);
    lines.addField(u"UserCode"_s, ftInteger).setRequired();
    lines.addField(u"MasterSerial"_s, ftInteger).setRequired();
    lines.addField(u"CategoryCode"_s, ftInteger);
    lines.addField(u"RiskCode"_s, ftInteger);
    lines.addField(u"BasicRiskLevelCode"_s, ftInteger);
    lines.addField(u"RiskLevelCode"_s, ftInteger);
    for (const char16_t* text : {u"PreventActions", u"EngPreventActions", u"TakenActions", u"Remarks"})
        lines.addField(QString::fromUtf16(text), ftWideString, kTextSize);
    lines.addField(u"ADate"_s, ftDateTime);
    for (const char16_t* text : {u"Chapter", u"LuCategory", u"LuRisk", u"RiskRemark"})
        lines.addField(QString::fromUtf16(text), ftWideString, kTextSize);
    lines.addField(u"LuLevel"_s, ftWideString, 50);
    lines.addField(u"Name"_s, ftWideString, 50);
    lines.addField(u"ManagerName"_s, ftWideString, 50);
    lines.addField(u"UserRemarks"_s, ftWideString, kTextSize);
    lines.addField(u"EngPreventActions_1"_s, ftWideString, kTextSize);
    // Shows the level's name for the code in RiskLevelCode. The code is what is stored; the name
    // is looked up in the list and is not written.
    lines.addLookupField(u"LuRiskLevel"_s, ftWideString, 50, u"RiskLevelCode"_s, m_riskLevelsQry.get(), u"Code"_s,
                         u"Name"_s);
    lines.addLookupField(u"LuBasicLavel"_s, ftWideString, 50, u"BasicRiskLevelCode"_s, m_riskBasicLevelsQry.get(),
                         u"Code"_s, u"Name"_s);
    // A new line belongs to the survey current at that moment. InsertManualSurveyLine sends this
    // MasterSerial, so a line without it would have no survey.
    lines.OnNewRecord = [this](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        d.FieldByName(u"MasterSerial"_s).setValue(HQry().FieldByName(u"UserSerial"_s).value());
    };
    // Posting is among the three because it turns a new line into an existing one, whose texts
    // must then be locked.
    for (TDataSet::TDataSetNotifyEvent* event : {&lines.AfterOpen, &lines.AfterScroll, &lines.AfterPost})
        *event = [this](TDataSet&) { lockLineTexts(); };

    addLineColumn(u"LuCategory"_s, 1769).width(130);
    addLineColumn(u"LuRisk"_s, 1770).width(220);
    addLineColumn(u"PreventActions"_s, 1771).width(220);
    // The columns with a picker are the ones DGridEditButtonClick answers; a further one needs a
    // branch there as well.
    addLineColumn(u"LuBasicLavel"_s, 1772).picker().width(80);
    addLineColumn(u"LuRiskLevel"_s, 1773).picker().width(90);
    addLineColumn(u"TakenActions"_s, 1774).width(200);
    addLineColumn(u"Remarks"_s, 1776).width(150);
    // Several lines may be marked and deleted together (text 756).
    DGrid()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DGrid()->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TRisksFrm::buildDetails()
{
    // The current line's texts in full, under the grid, and the reminder.
    QWidget* panel = BPanel();
    panel->setFixedHeight(130);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 4, 10, 4);
    column->setSpacing(4);
    auto* texts = new QHBoxLayout;
    texts->setSpacing(10);
    const struct {
        const char16_t* name;
        int text;
        const char16_t* field;
    } details[] = {{u"riskDescription", 1770, u"LuRisk"},
                   {u"preventActions", 1771, u"PreventActions"},
                   {u"takenActions", 1787, u"TakenActions"}};
    for (const auto& detail : details) {
        auto* box = new QVBoxLayout;
        QLabel* label = caption(panel, QString::fromUtf16(detail.name) + u"Label"_s, detail.text);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        auto* text = new QPlainTextEdit(panel);
        text->setObjectName(QString::fromUtf16(detail.name) + u"Text"_s);
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text->setFrameShape(QFrame::NoFrame);
        // Bound to the lines' dataset, so the box shows the current line's text. It is read-only:
        // the texts are changed in the grid.
        bindField(*text, DQry(), QString::fromUtf16(detail.field));
        box->addWidget(label);
        box->addWidget(text, 1);
        texts->addLayout(box, 1);
    }
    column->addLayout(texts, 1);
    QLabel* reminder = caption(panel, u"Label7"_s, 1786);
    reminder->setStyleSheet(u"color: #000080;"_s);
    column->addWidget(reminder);
}

// --- creation ------------------------------------------------------------------------------------

void TRisksFrm::FormCreate()
{
    TTvBasicMasterDetailFrm::FormCreate();
    setWindowTitle(MessageText(1777));
    // The level lists have to be open before a chapter is chosen, as the lines show their level
    // names from them.
    RefreshLists();
    // No chapter is chosen yet: no survey, no lines.
    if (!HQry().Active())
        DQry().Close();
}

// The level lists are opened once and then left open, while the chapters are read again at every
// call, so that chapters added meanwhile appear.
void TRisksFrm::RefreshLists()
{
    for (TTvADODataSet* levels : {m_riskLevelsQry.get(), m_riskBasicLevelsQry.get()})
        if (!levels->Active())
            levels->Open();
    TTvADODataSet& chapters = ChaptersQry();
    chapters.Close();
    chapters.ParamByName(u"@PLang"_s).setValue(language());
    chapters.ParamByName(u"@PUserCode"_s).setValue(userCode());
    chapters.Open();
    m_cmbChapters->fill();   // the chapter chosen stays chosen
}

void TRisksFrm::btnRetryClick()
{
    RefreshLists();
}

// --- chapters and surveys ------------------------------------------------------------------------

void TRisksFrm::postSurvey()
{
    if (HQry().isEditing())
        HQry().Post();
    if (DQry().isEditing())
        DQry().Post();
}

void TRisksFrm::cmbChaptersChange()
{
    try {
        postSurvey();
    } catch (...) {
        // The surveys shown stay, and so does their chapter in the selector.
        const QSignalBlocker quiet(m_cmbChapters);
        // The parameter is set in openSurveys alone, so it still holds the chapter whose surveys
        // are shown. The blocker keeps putting the key back from starting this handler again.
        m_cmbChapters->setKeyValue(HQry().ParamByName(u"@PChapterCode"_s).value());
        throw;
    }
    // A null serial asks for no particular survey.
    openSurveys(QVariant());
}

// Reads the chosen chapter's surveys and, if `serial` is not null, goes to that one. Callers post
// first, since both datasets are closed here. With no chapter chosen they stay closed, which
// leaves selector and grid empty.
void TRisksFrm::openSurveys(const QVariant& serial)
{
    TTvADODataSet& surveys = HQry();
    surveys.Close();
    DQry().Close();
    const QVariant chapter = m_cmbChapters->keyValue();
    if (chapter.isNull())
        return;
    // Named only now: the base opens a header that has a command at creation, and the surveys
    // are read once a chapter is chosen.
    surveys.CommandText = u"SP1010s_RisksH;1"_s;
    surveys.ParamByName(u"@PUser"_s).setValue(userCode());
    surveys.ParamByName(u"@PChapterCode"_s).setValue(chapter);
    // Has to be set before Open, because AfterOpen takes it during that call.
    m_selectAfterOpen = serial;
    surveys.Open();
}

void TRisksFrm::cmbRisksChange(int index)
{
    TTvADODataSet& surveys = HQry();
    if (!surveys.Active() || index < 0 || index == surveys.currentIndex())
        return;
    // A refused post of the survey being edited keeps it, and the selector follows back.
    try {
        // The box counts from 0 and record numbers from 1, so index 0 is record 1. Moving posts a
        // survey being edited, which may throw.
        surveys.setRecNo(index + 1);
    } catch (...) {
        const QSignalBlocker quiet(m_cmbRisks);
        m_cmbRisks->setCurrentIndex(surveys.currentIndex());
        throw;
    }
}

// Runs for moves of the header by the selector and by other ways alike, so the lines follow the
// survey however it was reached.
void TRisksFrm::HQryAfterScroll()
{
    TTvBasicMasterDetailFrm::HQryAfterScroll();
    if (!m_selecting)
        loadLines();
}

// Closes the lines before anything else, so that with no survey the grid is empty instead of
// showing the previous survey's lines. The parameters have to be set before reloadLines reads with
// them.
void TRisksFrm::loadLines()
{
    TTvADODataSet& lines = DQry();
    lines.Close();
    if (!HQry().Active() || HQry().IsEmpty())
        return;
    lines.ParamByName(u"@PUser"_s).setValue(userCode());
    lines.ParamByName(u"@PLang"_s).setValue(language());
    lines.ParamByName(u"@PMasterSerial"_s).setValue(HQry().FieldByName(u"UserSerial"_s).value());
    reloadLines();
}

void TRisksFrm::lockLineTexts()
{
    // While a new line is being inserted the three texts are open, since InsertCategoryRisk files
    // them as a new risk. In the other states they are locked.
    TTvADODataSet& lines = DQry();
    // The update of a line carries none of them: typed on an existing line they would be lost.
    const bool existing = lines.State() != dsInsert;
    for (const char16_t* name : {u"LuCategory", u"LuRisk", u"PreventActions"})
        lines.FieldByName(QString::fromUtf16(name)).setReadOnly(existing);
}

// Gives the chosen chapter or does not return: no chapter throws message 1760, and an answer other
// than yes to question 1761 aborts. The buttons call it first, so nothing has been posted or
// created by then.
QVariant TRisksFrm::requireChapter() const
{
    const QVariant chapter = m_cmbChapters->keyValue();
    if (chapter.isNull())
        throw TDbError(MessageText(1760));
    if (tell(mtConfirmation, MessageText(1761), mbYes | mbCancel) != mrYes)
        Abort();
    return chapter;
}

// Makes a new survey for the chapter through the procedure, without copying the last one, then
// reads the surveys again and goes to the serial the procedure gave back.
void TRisksFrm::JvXPButton1Click()
{
    const QVariant chapter = requireChapter();
    postSurvey();
    TTvADOStoredProc proc(connection(), u"SP1010i_RisksHD;1"_s);
    proc.addParam(u"@PLang"_s, ftInteger, pdInput, language());
    proc.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    proc.addParam(u"@PPChapterCode"_s, ftInteger, pdInput, chapter);
    proc.addParam(u"@PSerial"_s, ftInteger, pdOutput);
    proc.addParam(u"@PCopyLast"_s, ftBoolean, pdInput, false);
    proc.ExecProc();
    openSurveys(proc.ParamByName(u"@PSerial"_s).value());
}

void TRisksFrm::JvXPButton2Click()
{
    const QVariant chapter = requireChapter();
    // Posted before the copy, so that the procedure finds the last edits of the survey it copies
    // from already stored.
    postSurvey();
    TTvADODataSet& surveys = HQry();
    // With no survey in the chapter there is none to copy from: serial 0.
    const int from = surveys.Active() && !surveys.IsEmpty() ? surveys.FieldByName(u"UserSerial"_s).asInteger() : 0;
    TTvADOStoredProc proc(connection(), u"SP1010i_CopyRisksHD;1"_s);
    proc.addParam(u"@PFromSerial"_s, ftInteger, pdInput, from);
    proc.addParam(u"@PLang"_s, ftInteger, pdInput, language());
    proc.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    proc.addParam(u"@PPChapterCode"_s, ftInteger, pdInput, chapter);
    proc.addParam(u"@PNewSerial"_s, ftInteger, pdOutput);
    proc.ExecProc();
    openSurveys(proc.ParamByName(u"@PNewSerial"_s).value());
}

// With a blank name nothing is added and the chapters are just read again. After an insertion the
// reading is what brings the new chapter into the selector; the chapter is not chosen by itself.
void TRisksFrm::sBitBtn1Click()
{
    if (!m_edtChaptersNew->text().trimmed().isEmpty())
        InsertChapter();
    TTvADODataSet& chapters = ChaptersQry();
    chapters.Close();
    chapters.Open();
    m_cmbChapters->fill();
}

void TRisksFrm::InsertChapter()
{
    TTvADOStoredProc proc(connection(), u"SP1010i_RisksChapter;1"_s);
    proc.addParam(u"@PLang"_s, ftInteger, pdInput, language());
    proc.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // The edit accepts at most kTextSize characters, so the name fits the parameter.
    proc.addParam(u"@PName"_s, ftString, pdInput, m_edtChaptersNew->text(), kTextSize);
    proc.ExecProc();
}

// --- the survey's writes ------------------------------------------------------------------------

void TRisksFrm::writeHeader(TTvADODataSet&, bool inserting)
{
    // Nothing is written for an inserted survey: BeforeInsert stops such rows, and the two buttons
    // create surveys in the database.
    if (!inserting)
        UpdateSurvey();
}

void TRisksFrm::removeHeader(TTvADODataSet&)
{
    DeleteSurvey();
}

// Sends the keys of the survey, its serial and chapter, with the four values that can be edited in
// the header panel: date, name, manager and remarks.
void TRisksFrm::UpdateSurvey()
{
    TRowWriter writer(connection(), u"SP1010u_RisksH;1"_s, HQry());
    loginValues(writer)
        .fieldOrZero(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .fieldOrZero(u"@PChapterCode"_s, u"ChapterCode"_s, ftInteger)
        .fieldOrZero(u"@PADate"_s, u"ADate"_s, ftDateTime)
        .fieldOrZero(u"@PName"_s, u"Name"_s, ftString, 50)
        .fieldOrZero(u"@PManagerName"_s, u"ManagerName"_s, ftString, 50)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, kTextSize);
    writer.exec();
}

// The login values, serial and chapter name the survey to delete; no other field is needed.
void TRisksFrm::DeleteSurvey()
{
    TRowWriter writer(connection(), u"SP1010d_RisksH;1"_s, HQry());
    loginValues(writer)
        .fieldOrZero(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .fieldOrZero(u"@PChapterCode"_s, u"ChapterCode"_s, ftInteger);
    writer.exec();
}

// --- lines ---------------------------------------------------------------------------------------

void TRisksFrm::DGridEnter()
{
    TTvBasicMasterDetailFrm::DGridEnter();
    // Asks for the performer when a survey is current and its Name is empty or blanks. Without a
    // survey there is nothing to fill in.
    if (!HQry().Active() || HQry().IsEmpty() || !HQry().FieldByName(u"Name"_s).asString().trimmed().isEmpty())
        return;
    // A reminder only: the lines may be filled in before the performer is known.
    tell(mtConfirmation, MessageText(1779));
    // Takes the focus out of the grid to the Name edit; the user can go back, and is reminded
    // again while the name is empty.
    m_dbEdit1->setFocus();
}

// Offers the level list for the column the button was pressed in. The column shows a name but the
// choice goes to its code field: LuRiskLevel fills RiskLevelCode, LuBasicLavel fills
// BasicRiskLevelCode. Other columns, closed lines and a read-only user get nothing here.
void TRisksFrm::DGridEditButtonClick()
{
    TTvBasicMasterDetailFrm::DGridEditButtonClick();
    TTvADODataSet& lines = DQry();
    const auto* model = qobject_cast<TDataSetModel*>(DGrid()->model());
    const TField* f = model ? model->fieldAt(DGrid()->currentIndex().column()) : nullptr;
    if (!f || !lines.Active() || ReadOnlyUser)
        return;
    if (f->fieldName() == u"LuRiskLevel"_s)
        PickCode(connection(), DGrid(), RiskLevelsQry(), 1778, lines, u"RiskLevelCode"_s);
    else if (f->fieldName() == u"LuBasicLavel"_s)
        PickCode(connection(), DGrid(), RiskBasicLevelsQry(), 1778, lines, u"BasicRiskLevelCode"_s);
}

// An existing line is one update. A new one takes two procedures in a fixed order:
// InsertCategoryRisk files the risk and puts its CategoryCode and RiskCode into the line, and
// InsertManualSurveyLine then sends those codes.
void TRisksFrm::writeLine(TTvADODataSet& line, bool inserting)
{
    if (!inserting) {
        UpdateSurveyLine();
        return;
    }
    // The new risk and its line are stored together or not at all, so a failed line leaves no
    // risk behind and posting it again files the risk once.
    TTvTransaction tx(connection());
    try {
        InsertCategoryRisk();
        InsertManualSurveyLine();
        tx.commit();
    } catch (...) {
        // The codes came from a risk that is not kept when the line fails. Clearing them leaves
        // the line as it was typed, without codes of a risk that does not exist; the error then
        // goes on to the caller.
        for (const char16_t* code : {u"CategoryCode", u"RiskCode"})
            line.FieldByName(QString::fromUtf16(code)).clear();
        throw;
    }
}

void TRisksFrm::removeLine(TTvADODataSet&)
{
    DeleteSurveyLine();
}

// Files the category and the risk from the texts typed on the new line. The chapter comes from the
// current survey, because the lines have no chapter code. The two outputs are written back into
// the line's code fields.
void TRisksFrm::InsertCategoryRisk()
{
    TRowWriter writer(connection(), u"SP1010i_RiskCategory;1"_s, DQry());
    loginValues(writer)
        .value(u"@ChapterCode"_s, ftInteger, HQry().FieldByName(u"ChapterCode"_s).value())
        .fieldOrZero(u"@PCategoryName"_s, u"LuCategory"_s, ftString, kTextSize)
        .fieldOrZero(u"@PRiskName"_s, u"LuRisk"_s, ftString, kTextSize)
        .fieldOrZero(u"@PBasicRiskLevelCode"_s, u"BasicRiskLevelCode"_s, ftInteger)
        .fieldOrZero(u"@PPreventActions"_s, u"PreventActions"_s, ftString, kTextSize)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, kTextSize)
        .output(u"@PCategoryCode"_s, u"CategoryCode"_s, ftInteger)
        .output(u"@PRiskCode"_s, u"RiskCode"_s, ftInteger);
    writer.exec();
}

// Needs the category and risk codes that InsertCategoryRisk has just put into the line, and the
// MasterSerial given by OnNewRecord. It must not run by itself.
void TRisksFrm::InsertManualSurveyLine()
{
    TRowWriter writer(connection(), u"SP1010i_manuallyRisksHD;1"_s, DQry());
    loginValues(writer)
        .fieldOrZero(u"@PSerial"_s, u"MasterSerial"_s, ftInteger)
        .fieldOrZero(u"@PCategoryCode"_s, u"CategoryCode"_s, ftInteger)
        .fieldOrZero(u"@PRiskCode"_s, u"RiskCode"_s, ftInteger)
        .fieldOrZero(u"@PBasicRiskLevelCode"_s, u"BasicRiskLevelCode"_s, ftInteger)
        .fieldOrZero(u"@PRiskLevelCode"_s, u"RiskLevelCode"_s, ftInteger)
        .fieldOrZero(u"@PTakenActions"_s, u"TakenActions"_s, ftString, kTextSize)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, kTextSize);
    writer.exec();
}

// Of the line's long texts this sends TakenActions and Remarks. The list in lockLineTexts has to
// agree with it: a text that gets a parameter here can be unlocked there, and one taken out has to
// be locked.
void TRisksFrm::UpdateSurveyLine()
{
    TRowWriter writer(connection(), u"SP1010u_RisksHD;1"_s, DQry());
    loginValues(writer)
        .fieldOrZero(u"@PSerial"_s, u"MasterSerial"_s, ftInteger)
        .fieldOrZero(u"@PCategoryCode"_s, u"CategoryCode"_s, ftInteger)
        .fieldOrZero(u"@PBasicRiskCode"_s, u"BasicRiskLevelCode"_s, ftInteger)
        .fieldOrZero(u"@PRiskLevelCode"_s, u"RiskLevelCode"_s, ftInteger)
        .fieldOrZero(u"@PTakenActions"_s, u"TakenActions"_s, ftString, kTextSize)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, kTextSize);
    writer.exec();
}

// The line is named by its survey, category and risk codes together with the login values, since
// it has no serial of its own.
void TRisksFrm::DeleteSurveyLine()
{
    TRowWriter writer(connection(), u"SP1010d_RisksHD;1"_s, DQry());
    loginValues(writer)
        .fieldOrZero(u"@PSerial"_s, u"MasterSerial"_s, ftInteger)
        .fieldOrZero(u"@PCategoryCode"_s, u"CategoryCode"_s, ftInteger)
        .fieldOrZero(u"@PRiskCode"_s, u"RiskCode"_s, ftInteger);
    writer.exec();
}
