/*
 * Shows instructors' visits, either those of one day or those found by a search, with the lines of
 * the current visit below, and saves both through stored procedures. HQry holds the visits and
 * DQry the lines; opening or scrolling the visits reloads the lines by the visit's account and
 * serial. Day and search share HQry and swap its command and parameters. A change of the date
 * loads the day at once, so the account, marketer, year and language have to be set before the
 * date. Plots are chosen from a list that is reread when account, year or language change.
 */
#include "instructorvisitsfrm.h"

#include "crop_records/plots/plotpickers.h"
#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/fieldlink.h"
#include "framework/ui/pickeredit.h"
#include "framework/ui/questions.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TInstructorVisitsFrm* InstructorVisitsFrm = nullptr;

namespace {
// One limit for the Fields column, the plot picker and the write parameter, so that a choice the
// picker accepts also fits the other two.
constexpr int kFieldsSize = 100;
// The criteria dialog's sort list is this screen's while it was last filled here.
const QString kCallerName = u"InstructorVisitsFrm"_s;

QLabel* caption(QWidget* parent, const QString& name, int text)
{
    auto* label = new QLabel(MessageText(text), parent);
    label->setObjectName(name);
    return label;
}

// New visits, the day's query and both search limits take midnight from here, so a day given in
// one place equals the same day given in another.
QDateTime dayOf(const QDate& day)
{
    return QDateTime(day, QTime(0, 0));
}
} // namespace

// Keeps a reference to the data set and finds the field by name at each call, so the data set must
// outlive the link.
TLookupFieldLink::TLookupFieldLink(TDataSet& dataSet, const QString& fieldName, QObject* parent)
    : QObject(parent), m_dataSet(dataSet), m_fieldName(fieldName)
{
}

QObject* TLookupFieldLink::lookupDataSet() const
{
    return m_dataSet.FieldByName(m_fieldName).lookupDataSet();
}

// setLookup replaces the whole definition, so the field's present keys and result field are passed
// back unchanged and only the list differs. A null pointer, or an object that is not a TDataSet,
// comes out of the cast as null and leaves the field without a list.
void TLookupFieldLink::setLookupDataSet(QObject* list)
{
    TField& f = m_dataSet.FieldByName(m_fieldName);
    f.setLookup(qobject_cast<TDataSet*>(list), f.keyFields(), f.lookupKeyFields(), f.lookupResultField());
}

TInstructorVisitsFrm::TInstructorVisitsFrm(TData& data, QWidget* parent)
    : TTvBasicMasterDetailFrm(*data.Conn1, u"InstructorVisitsFrm"_s, parent), m_data(data),
      m_fieldsQry(std::make_unique<TTvADODataSet>(this))
{
    InstructorVisitsFrm = this;
    // The opener sets these at every opening; until then the login's.
    FUserCode = userCode();
    // Without a main window there is no working year to take, and 0 stands in until the opener
    // sets one.
    FAYear = MainFrm ? MainFrm->AYear : 0;
    FLang = language();
    setWindowTitle(MessageText(159));
    resize(900, 560);

    TTvADODataSet& plots = *m_fieldsQry;
    plots.setObjectName(u"FieldsQry"_s);
    plots.CommandText = u"SP31s_AllFields_lang;1"_s;
    plots.setLockType(ltReadOnly);
    plots.setDetachedConnection(&connection());
    // The three parameters are declared without values; openFields fills them before each opening.
    plots.addParam(u"@PLang"_s, ftInteger, pdInput);
    plots.addParam(u"@PUser"_s, ftInteger, pdInput);
    plots.addParam(u"@PAYear"_s, ftInteger, pdInput);
    plots.addField(u"Code"_s, ftInteger);
    plots.addField(u"FieldNo"_s, ftWideString, 20);
    plots.addField(u"Name"_s, ftWideString, 300);

    buildDayPanel();
    buildHeader();
    // The header's AfterOpen handler fills the parameters declared here, so the lines must be
    // built before the visits are first opened.
    buildLines();
    BtnSearch()->show();
}

TInstructorVisitsFrm::~TInstructorVisitsFrm()
{
    if (InstructorVisitsFrm == this)
        InstructorVisitsFrm = nullptr;
}

// --- building --------------------------------------------------------------------------------------

void TInstructorVisitsFrm::buildDayPanel()
{
    m_dayPanel = new QWidget(TPanel());
    m_dayPanel->setObjectName(u"dayPanel"_s);
    auto* row = new QHBoxLayout(m_dayPanel);
    row->setContentsMargins(8, 0, 8, 0);
    QLabel* dayLabel = caption(m_dayPanel, u"Label5"_s, 987);
    m_speedButton2 = new QToolButton(m_dayPanel);
    m_speedButton2->setObjectName(u"SpeedButton2"_s);
    m_speedButton2->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_speedButton2->setToolTip(MessageText(1650));
    m_edtDate = new QDateEdit(m_dayPanel);
    SetUpDateEdit(*m_edtDate, u"edtDate"_s);
    // Unset until the opener gives the day, so that the first day loads too.
    m_edtDate->setMinimumDate(QDate(1900, 1, 1));
    // QDateEdit reports a change only when the date differs. Had it started at today, an opener
    // asking for today would have set off no load.
    m_edtDate->setDate(m_edtDate->minimumDate());
    m_speedButton1 = new QToolButton(m_dayPanel);
    m_speedButton1->setObjectName(u"SpeedButton1"_s);
    m_speedButton1->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    m_speedButton1->setToolTip(MessageText(1651));
    for (QWidget* w : std::initializer_list<QWidget*>{dayLabel, m_speedButton2, m_edtDate, m_speedButton1})
        row->addWidget(w);
    auto* top = static_cast<QBoxLayout*>(TPanel()->layout());
    // The count is taken before the insertion, so the panel lands in front of the last two items:
    // with five items it goes in at index 3, and the old items 3 and 4 move behind it.
    top->insertWidget(top->count() - 2, m_dayPanel);

    // Connected after the starting date is set, so that building the panel runs no query.
    connect(m_edtDate, &QDateEdit::dateChanged, this, [this] { runGuarded([this] { btnRetryClick(); }); });
    // The arrows only move the date; the load follows from dateChanged, just as it does for a
    // typed date.
    connect(m_speedButton1, &QToolButton::clicked, this, [this] { m_edtDate->setDate(m_edtDate->date().addDays(1)); });
    connect(m_speedButton2, &QToolButton::clicked, this, [this] { m_edtDate->setDate(m_edtDate->date().addDays(-1)); });
}

void TInstructorVisitsFrm::buildHeader()
{
    TTvADODataSet& visits = HQry();
    visits.setLockType(ltBatchOptimistic);
    visits.addField(u"UserCode"_s, ftInteger).setRequired();
    visits.addField(u"UserSerial"_s, ftInteger);
    visits.addField(u"MarketerCode"_s, ftInteger);
    visits.addField(u"ADate"_s, ftDateTime).setRequired().setDisplayLabel(MessageText(825));
    visits.addField(u"InstructorName"_s, ftWideString, 50).setRequired().setDisplayLabel(MessageText(990));
    visits.addField(u"Fields"_s, ftWideString, kFieldsSize).setDisplayLabel(MessageText(991));
    visits.addField(u"AYear"_s, ftWideString, 20).setRequired();
    visits.addField(u"Remarks"_s, ftWideString, 500).setDisplayLabel(MessageText(989));
    // Built without a list, so the grower's name has nothing to look up until one is set through
    // the link below.
    visits.addLookupField(u"LuUser"_s, ftWideString, 100, u"UserCode"_s, nullptr, u"UserCode"_s, u"Name"_s);
    // The opener hands the grower's name its list through this component.
    (new TLookupFieldLink(visits, u"LuUser"_s, this))->setObjectName(u"HQryLuUser"_s);
    visits.BeforeInsert = [this](TDataSet&) { HQryBeforeInsert(); };
    visits.OnNewRecord = [this](TDataSet&) { HQryNewRecord(); };
    // Loads the lines of the visit that is current after opening; when no visit came back,
    // loadLines just leaves the lines closed.
    visits.AfterOpen = [this](TDataSet&) {
        HQryAfterOpen();
        loadLines();
    };

    QWidget* panel = HPanel();
    panel->setFixedHeight(130);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // Makes an editor bound to one field of the visits, so values pass between the two without
    // further code here.
    const auto lineEdit = [&](const QString& name, const QString& field, int width) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(name);
        e->setMinimumWidth(width);
        bindField(*e, visits, field);
        return e;
    };
    QLabel* growerLabel = caption(panel, u"lblGrower"_s, 988);
    QLineEdit* grower = lineEdit(u"edtGrower"_s, u"LuUser"_s, 200);
    grower->setReadOnly(true);
    QLineEdit* date = lineEdit(u"edtVisitDate"_s, u"ADate"_s, 100);
    // The visit is edited outside a grid, so the date and the instructor's name, both required,
    // each get a handler that takes a request for focus on the field to its editor.
    visits.FieldByName(u"ADate"_s).focusHandler = [date] { date->setFocus(); };
    m_edtInstructorName = lineEdit(u"edtInstructorName"_s, u"InstructorName"_s, 260);
    visits.FieldByName(u"InstructorName"_s).focusHandler = [this] { m_edtInstructorName->setFocus(); };
    m_edtFields = lineEdit(u"edtFields"_s, u"Fields"_s, 260);
    // Plots cannot be typed: they come from edtFieldsDblClick, where the picker enforces the
    // length limit.
    m_edtFields->setReadOnly(true);
    m_edtFields->setCursor(Qt::PointingHandCursor);
    m_edtFields->setStyleSheet(u"QLineEdit { background: #f4f6fa; }"_s);
    OpenPickerOnEnter(*m_edtFields, [this] { edtFieldsDblClick(); });
    auto* remarks = new QPlainTextEdit(panel);
    remarks->setObjectName(u"DBMemo1"_s);
    bindField(*remarks, visits, u"Remarks"_s);

    // The grower's row comes last: the main window hides it.
    grid->addWidget(caption(panel, u"Label1"_s, 825), 0, 0);
    grid->addWidget(date, 0, 1, Qt::AlignLeading);
    grid->addWidget(caption(panel, u"Label2"_s, 990), 1, 0);
    grid->addWidget(m_edtInstructorName, 1, 1);
    grid->addWidget(caption(panel, u"Label4"_s, 991), 2, 0);
    grid->addWidget(m_edtFields, 2, 1);
    grid->addWidget(growerLabel, 3, 0);
    grid->addWidget(grower, 3, 1);
    grid->addWidget(caption(panel, u"Label3"_s, 989), 0, 2, Qt::AlignTop);
    // Spans rows 0 to 4. Row 4 holds nothing else and takes the spare height, so the rows on the
    // left stay together at the top.
    grid->addWidget(remarks, 0, 3, 5, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
}

void TInstructorVisitsFrm::buildLines()
{
    TTvADODataSet& lines = DQry();
    lines.CommandText = u"SP87s_InstructorVisitsHD;1"_s;
    lines.setLockType(ltBatchOptimistic);
    // Both parameters get their values in loadLines, from the visit that is current at the time.
    lines.addParam(u"@PUser"_s, ftInteger, pdInput);
    lines.addParam(u"@PMasterSerial"_s, ftInteger, pdInput);
    lines.addField(u"UserCode"_s, ftInteger).setRequired();
    lines.addField(u"UserSerial"_s, ftInteger);
    lines.addField(u"MasterSerial"_s, ftInteger).setRequired();
    lines.addField(u"FieldOpCode"_s, ftInteger).setRequired().setDisplayLabel(MessageText(992));
    lines.addField(u"Remarks"_s, ftWideString, 200).setRequired().setDisplayLabel(MessageText(993));
    // The operation is stored as FieldOpCode; this field only shows the matching name, and
    // DGridEditButtonClick writes the code behind it.
    lines.addLookupField(u"LuFieldOp"_s, ftWideString, 50, u"FieldOpCode"_s, m_data.FieldOpQry, u"Code"_s, u"Name"_s)
        .setDisplayLabel(MessageText(992));
    lines.OnNewRecord = [this](TDataSet&) { DQryNewRecord(); };

    addLineColumn(u"LuFieldOp"_s, 992).picker().width(200);
    addLineColumn(u"Remarks"_s, 993).width(480);
}

// --- creation -----------------------------------------------------------------------------------------

void TInstructorVisitsFrm::FormCreate()
{
    TTvBasicMasterDetailFrm::FormCreate();
    // The lines find the names of their operations in this shared list, which may not have been
    // opened by another screen yet.
    if (!m_data.FieldOpQry->Active())
        m_data.FieldOpQry->Open();
    setWindowTitle(MessageText(159));
    // With no visit there is nothing a line could belong to. Closed lines also make
    // DGridEditButtonClick return early.
    if (!HQry().Active() || HQry().IsEmpty())
        DQry().Close();
}

// --- the day and the search ---------------------------------------------------------------------------

void TInstructorVisitsFrm::btnRetryClick()
{
    // The day's visits: a search shown until now gives way to them.
    if (searchMode()) {
        // setChecked emits no clicked signal, unlike a press by the user, so the panel is brought
        // back here and the day is loaded below.
        BtnSearch()->setChecked(false);
        m_dayPanel->show();
    }
    loadDay();
}

// Rebuilds the query from nothing, because the last one may have been a search with other
// parameters; without clearParams those would remain beside the day's own.
void TInstructorVisitsFrm::loadDay()
{
    TTvADODataSet& visits = HQry();
    visits.Close();
    visits.clearParams();
    visits.CommandText = u"SP86s_InstructorVisitsH;1"_s;
    visits.addParam(u"@PMarketer"_s, ftInteger, pdInput, FMarketerCode);
    visits.addParam(u"@PUser"_s, ftInteger, pdInput, FUserCode);
    visits.addParam(u"@PDate"_s, ftDateTime, pdInput, dayOf(m_edtDate->date()));
    visits.Open();
}

void TInstructorVisitsFrm::BtnSearchClick()
{
    // The base goes first, and searchMode is read after it to tell which way the button went:
    // released returns to the day, pressed asks for the criteria.
    TTvBasicMasterDetailFrm::BtnSearchClick();
    if (!searchMode()) {
        m_dayPanel->show();
        loadDay();
        return;
    }
    if (!RangeFrm) {
        auto* frm = new TRangeFrm(connection(), FUserCode, FAYear, 0, FMarketerCode, 0);
        // The dialog is kept in RangeFrm and used again. Its constructor may have set that pointer
        // itself, so it is assigned only if still null.
        if (!RangeFrm)
            RangeFrm = frm;
    }
    TRangeFrm& criteria = *RangeFrm;
    QComboBox& sort = *criteria.CmbSort();
    // While this screen was the last to fill the list, its items and the user's latest sort choice
    // are kept.
    if (criteria.LastCaller != kCallerName) {
        // The items the visits report of the same name offers: 1 by date, 2 by grower.
        sort.clear();
        // The order of the items matters, since the position is what reaches the procedure as the
        // sort order.
        sort.addItems({MessageText(573), MessageText(574)});
        criteria.LastCaller = kCallerName;
        sort.setCurrentIndex(0);
    }
    TRangeKinds kinds{TRangeKind::DateRange, TRangeKind::Sort};
    kinds.include(23);
    // Giving up the dialog changes neither the query nor the day panel, so the visits shown before
    // remain.
    if (criteria.ShowModal(kinds) != mrOk)
        return;   // the button stays pressed
    m_dayPanel->hide();
    TTvADODataSet& visits = HQry();
    visits.Close();
    visits.clearParams();
    visits.CommandText = u"SP86sRange_InstructorVisitsH;1"_s;
    visits.addParam(u"@PMarketer"_s, ftInteger, pdInput, FMarketerCode);
    visits.addParam(u"@PFromDate"_s, ftDateTime, pdInput, dayOf(criteria.FromDate()->date()));
    visits.addParam(u"@PToDate"_s, ftDateTime, pdInput, dayOf(criteria.ToDate()->date()));
    // A search takes a text of accounts from the dialog where the day's query takes the single
    // FUserCode, so its result may mix growers.
    visits.addParam(u"@PUsers"_s, ftWideString, pdInput, criteria.UserCodeText, 1000);
    // Combo positions start at 0 and the procedure's at 1: by date is position 0 and is sent as 1,
    // by grower is position 1 and is sent as 2.
    visits.addParam(u"@PSortOrder"_s, ftInteger, pdInput, sort.currentIndex() + 1);
    visits.Open();
}

// --- visits ----------------------------------------------------------------------------------------------

void TInstructorVisitsFrm::HQryAfterScroll()
{
    TTvBasicMasterDetailFrm::HQryAfterScroll();
    loadLines();
}

void TInstructorVisitsFrm::loadLines()
{
    TTvADODataSet& lines = DQry();
    // Closed before the check below, so that the lines of the previous visit do not stay on screen
    // when there is no visit.
    lines.Close();
    TTvADODataSet& visits = HQry();
    if (!visits.Active() || visits.IsEmpty())
        return;
    // The account comes from the visit and not from FUserCode, because a search can list visits of
    // other growers, and a line is found by account and serial together.
    lines.ParamByName(u"@PUser"_s).setValue(visits.FieldByName(u"UserCode"_s).value());
    lines.ParamByName(u"@PMasterSerial"_s).setValue(visits.FieldByName(u"UserSerial"_s).value());
    reloadLines();
}

void TInstructorVisitsFrm::HQryNewRecord()
{
    TTvADODataSet& visit = HQry();
    visit.FieldByName(u"UserCode"_s).setValue(FUserCode);
    // The year is kept as text in the row and turned back into a number by visitValues: 2024
    // becomes "2024" here and 2024 again when written.
    visit.FieldByName(u"AYear"_s).setValue(QString::number(FAYear));
    visit.FieldByName(u"ADate"_s).setValue(dayOf(m_edtDate->date()));
}

void TInstructorVisitsFrm::DQryNewRecord()
{
    // A line takes its account and master serial from the current visit, and both are required, so
    // the visit must already have the key that InsertVisit brings back.
    DQry().FieldByName(u"UserCode"_s).setValue(HQry().FieldByName(u"UserCode"_s).value());
    DQry().FieldByName(u"MasterSerial"_s).setValue(HQry().FieldByName(u"UserSerial"_s).value());
}

void TInstructorVisitsFrm::openFields()
{
    TTvADODataSet& plots = FieldsQry();
    // The open list serves as long as all three values match. Going from 2023 to 2024 for the same
    // account, for example, closes it and reads it again.
    if (plots.Active() && m_fieldsUser == FUserCode && m_fieldsYear == FAYear && m_fieldsLang == FLang)
        return;
    plots.Close();
    plots.ParamByName(u"@PUser"_s).setValue(FUserCode);
    plots.ParamByName(u"@PAYear"_s).setValue(FAYear);
    plots.ParamByName(u"@PLang"_s).setValue(FLang);
    plots.Open();
    // Remembered only once Open has returned, so if it throws, the values of the last successful
    // load stay.
    m_fieldsUser = FUserCode;
    m_fieldsYear = FAYear;
    m_fieldsLang = FLang;
}

void TInstructorVisitsFrm::edtFieldsDblClick()
{
    TTvADODataSet& visit = HQry();
    if (!visit.Active() || ReadOnlyUser)
        return;
    openFields();
    // Goes in as the visit's present choice and comes back as the new one; when the picker returns
    // false the visit is not touched.
    QString numbers = visit.FieldByName(u"Fields"_s).asString();
    // The visit's Fields holds at most 100 characters: a longer choice is refused whole.
    if (!PlotPickers::choosePlotNumbers(FieldsQry(), 956, kFieldsSize, numbers))
        return;
    // Edit waits until a choice has been accepted, so giving up the picker does not put the visit
    // into edit state. A visit being inserted or edited already accepts the value.
    if (visit.State() == dsBrowse)
        visit.Edit();
    visit.FieldByName(u"Fields"_s).setValue(numbers);
}

void TInstructorVisitsFrm::DGridEditButtonClick()
{
    TTvBasicMasterDetailFrm::DGridEditButtonClick();
    const auto* model = qobject_cast<TDataSetModel*>(DGrid()->model());
    // The column's field is found through the model; f stays null if the grid has a model of
    // another kind, and the check below then ends the call.
    const TField* f = model ? model->fieldAt(DGrid()->currentIndex().column()) : nullptr;
    if (!f || !DQry().Active() || ReadOnlyUser || f->fieldName() != u"LuFieldOp"_s)
        return;
    // The column clicked shows the name, but the choice is written to the code field, from which
    // the lookup derives the name.
    PickCode(connection(), DGrid(), *m_data.FieldOpQry, 1729, DQry(), u"FieldOpCode"_s);
}

// --- writes -------------------------------------------------------------------------------------------------

void TInstructorVisitsFrm::writeHeader(TTvADODataSet&, bool inserting)
{
    // The data set argument is left unnamed because both writes take the visit from HQry
    // themselves.
    inserting ? InsertVisit() : UpdateVisit();
}

void TInstructorVisitsFrm::removeHeader(TTvADODataSet&)
{
    DeleteVisit();
}

void TInstructorVisitsFrm::writeLine(TTvADODataSet&, bool inserting)
{
    inserting ? InsertVisitLine() : UpdateVisitLine();
}

void TInstructorVisitsFrm::removeLine(TTvADODataSet&)
{
    DeleteVisitLine();
}

namespace {
// The visit's values after its account, alike for both writes.
void visitValues(TRowWriter& writer, const TDataSet& visit)
{
    writer.fieldOrZero(u"@PMarketer"_s, u"MarketerCode"_s, ftInteger)
        .fieldOrZero(u"@PDate"_s, u"ADate"_s, ftDateTime)
        .fieldOrZero(u"@PInstructorName"_s, u"InstructorName"_s, ftString, 50)
        .fieldOrZero(u"@PFields"_s, u"Fields"_s, ftString, kFieldsSize)
        .value(u"@PAYear"_s, ftInteger, visit.FieldByName(u"AYear"_s).asString().trimmed().toInt())
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, 500);
}

// A new row's key comes back in "@PUserSerial", sent as 0.
void newKey(TRowWriter& writer)
{
    // Comes before the next line because it adds the parameter which that line looks up by name.
    writer.output(u"@PUserSerial"_s, u"UserSerial"_s, ftInteger);
    writer.proc().ParamByName(u"@PUserSerial"_s).setValue(0);
}
} // namespace

void TInstructorVisitsFrm::InsertVisit()
{
    TTvADODataSet& visit = HQry();
    TRowWriter writer(connection(), u"SP86i_InstructorVisitsH;1"_s, visit);
    writer.fieldOrZero(u"@PUser"_s, u"UserCode"_s, ftInteger);
    visitValues(writer, visit);
    // The key returned by exec goes into the visit's UserSerial, where loadLines and DQryNewRecord
    // read it.
    newKey(writer);
    writer.exec();
}

void TInstructorVisitsFrm::UpdateVisit()
{
    TTvADODataSet& visit = HQry();
    TRowWriter writer(connection(), u"SP86u_InstructorVisitsH;1"_s, visit);
    writer.fieldOrZero(u"@PUser"_s, u"UserCode"_s, ftInteger);
    visitValues(writer, visit);
    // Here the serial is sent as the visit's existing key, to name the row to change, and nothing
    // is read back.
    writer.fieldOrZero(u"@PUserSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

void TInstructorVisitsFrm::DeleteVisit()
{
    // Account and serial identify the visit, so its other values are not sent.
    TRowWriter writer(connection(), u"SP86d_InstructorVisitsH;1"_s, HQry());
    writer.fieldOrZero(u"@PUser"_s, u"UserCode"_s, ftInteger).fieldOrZero(u"@PUserSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

void TInstructorVisitsFrm::InsertVisitLine()
{
    // MasterSerial ties the new line to its visit, while the line's own serial comes back through
    // newKey.
    TRowWriter writer(connection(), u"SP87i_InstructorVisitsHD;1"_s, DQry());
    writer.fieldOrZero(u"@PUser"_s, u"UserCode"_s, ftInteger)
        .fieldOrZero(u"@PMasterSerial"_s, u"MasterSerial"_s, ftInteger)
        .fieldOrZero(u"@PFieldOpCode"_s, u"FieldOpCode"_s, ftInteger)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, 200);
    newKey(writer);
    writer.exec();
}

void TInstructorVisitsFrm::UpdateVisitLine()
{
    // The line is addressed by its own serial. MasterSerial is not sent, so an update does not
    // move a line to another visit.
    TRowWriter writer(connection(), u"SP87u_InstructorVisitsHD;1"_s, DQry());
    writer.fieldOrZero(u"@PUser"_s, u"UserCode"_s, ftInteger)
        .fieldOrZero(u"@PUserSerial"_s, u"UserSerial"_s, ftInteger)
        .fieldOrZero(u"@PFieldOpCode"_s, u"FieldOpCode"_s, ftInteger)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, 200);
    writer.exec();
}

void TInstructorVisitsFrm::DeleteVisitLine()
{
    // UserSerial is the key of the line here and not of the visit, because the writer reads from
    // DQry.
    TRowWriter writer(connection(), u"SP87d_InstructorVisitsHD;1"_s, DQry());
    writer.fieldOrZero(u"@PUser"_s, u"UserCode"_s, ftInteger).fieldOrZero(u"@PUserSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}
