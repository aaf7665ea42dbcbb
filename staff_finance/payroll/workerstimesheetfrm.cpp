/*
 * Edits one worker's timesheet for one month as a grid of days, read as XML from the web service
 * or the local database and written back whole. LoadMonth takes worker and month from the hub
 * screen, ReadSheetXml fills a batch dataset, and UpdateBatch then marks those rows as stored, so
 * what is pending is the user's own change. Field events keep date, times, holiday and day length
 * in step, while shared flags tell them when the program is the one writing. A month not read
 * whole is locked. Saving posts the open row, tidies the intervals, stores the month and then has
 * its totals computed.
 */
#include "workerstimesheetfrm.h"
#include "payrollmonth.h"
#include "workersseleryfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/modalhost.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/questions.h"
#include "framework/utils/dateparts.h"
#include "framework/utils/xmlutils.h"
#include "services/soap/serviceerror.h"
#include "services/vornwebservice/localworksheets.h"
#include "services/vornwebservice/vornwebcalls.h"
#include "services/vornwebservice/worksheetxml.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TWorkersTimeSheetFrm* WorkersTimeSheetFrm = nullptr;

namespace {
// The screen's own texts are Hebrew in every language; only the grid base's follow it.
QString text(int number)
{
    // The screen's texts sit 10000 above the numbers listed below: kCaption, 5222, is loaded as
    // 15222.
    return LoadLangString(10000 + number);
}

enum Texts {
    kCaption = 5222,         // "גליון עבודה"
    kWorkerCode = 5331,
    kWorkerName = 5332,
    kDay = 5333,
    kFrom = 5334,
    kTo = 5335,
    kHoliday = 5336,
    kHoursInDay = 5337,
    kRegular = 5338,
    kExtra = 5339,
    kExtraA = 5340,
    kExtraB = 5341,
    kVornNo = 5342,
    kVornPayingNo = 5343,
    kDayOfWeek = 5344,
    kWorker = 5345,          // "עובד:"
    kMonthEnd = 5346,        // "סוף חודש"
    kEndBeforeStart = 5347,  // "שעת סיום קטנה משעת התחלה"
    kSaveAndExit = 5348,     // "שמור וצא"
    kSummary = 5349,         // "חשב סיכום"
    kNotWhole = 5350,
    kReadOnly = 5351,
    // Seven texts in a row, 5352 to 5358, so a weekday is an offset from this one; 5359 already
    // belongs to another text.
    kSunday = 5352,          // the weekday letters, Sunday to Saturday
    kNoSuchDay = 5359,
    kClearDate = 5366,
    kToday = 5367,
};

// An unset time: empty, or day zero at midnight.
bool isZero(const TField& field)
{
    // Midnight on the row's own date is a real time and not unset; only midnight of day zero
    // counts as empty.
    return field.isNull() || field.asDateTime() == WorkSheetDayZero();
}
} // namespace

TWorkersTimeSheetFrm::TWorkersTimeSheetFrm(TData& data, TWorkersSeleryFrm& hub, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"WorkersTimeSheetFrm"_s, parent), m_data(data), m_hub(&hub),
      m_edtDate(new QDateTimeEdit(this)), m_btnClearDate(new QToolButton(this)), m_btnToday(new QToolButton(this)),
      m_dateBox(new QWidget(this)), m_label1(new QLabel(this)), m_lblWorker(new QLabel(this)),
      m_lblReadOnly(new QLabel(this))
{
    WorkersTimeSheetFrm = this;
    DestroyOnClose = true;
    // Decided once, so a month is saved to the same place it was read from.
    m_fromService = !WorkSheetsKeptLocally(connection());
    // Kept so that setReadOnlySheet can give the grid its own way of editing back after a lock.
    m_typedTriggers = dbGrid1()->editTriggers();
    setWindowTitle(text(kCaption));
    buildFields();
    buildControls();
    resize(1260, 620);   // every column of a day in sight
}

TWorkersTimeSheetFrm::~TWorkersTimeSheetFrm()
{
    // A later screen may have taken the pointer over, and closing this one must not clear it.
    if (WorkersTimeSheetFrm == this)
        WorkersTimeSheetFrm = nullptr;
}

void TWorkersTimeSheetFrm::buildFields()
{
    TTvADODataSet& rows = Qry1();
    // Posted rows stay pending until UpdateBatch. The Save and Cancel buttons, the footer and
    // saveMonth itself go by that count.
    rows.setLockType(ltBatchOptimistic);
    const struct {
        const char16_t* name;
        TFieldType type;
        bool required;
        // A caption of 0 leaves the field without a label of its own.
        int caption;
    } fields[] = {
        {u"UserCode", ftInteger, true, 0},      {u"WorkerCode", ftInteger, true, kWorkerCode},
        {u"AMonth", ftInteger, true, 0},        {u"AYear", ftInteger, true, 0},
        {u"ADay", ftInteger, true, kDay},       {u"ADate", ftDateTime, false, 0},
        {u"s1", ftDateTime, true, kFrom},       {u"e1", ftDateTime, true, kTo},
        {u"s2", ftDateTime, false, kFrom},      {u"e2", ftDateTime, false, kTo},
        {u"s3", ftDateTime, false, kFrom},      {u"e3", ftDateTime, false, kTo},
        {u"Holiday", ftBoolean, false, kHoliday}, {u"HoursInDay", ftDateTime, false, kHoursInDay},
        {u"TotRegular", ftFloat, false, kRegular}, {u"TotExtra", ftFloat, false, kExtra},
        {u"TotExtra2", ftFloat, false, 0},      {u"VornNo", ftInteger, true, kVornNo},
        {u"VornPayingNo", ftInteger, true, kVornPayingNo},
    };
    for (const auto& f : fields) {
        TField& field = rows.addField(QString::fromUtf16(f.name), f.type);
        field.setRequired(f.required);
        if (f.caption)
            field.setDisplayLabel(text(f.caption));
    }
    rows.addField(u"ExtHoursInWorkingDay"_s, ftInteger).setReadOnly(true);
    // The name is looked up in the data module's worker list, which FormCreate therefore opens
    // before a month is loaded.
    rows.addLookupField(u"LuWorker"_s, ftWideString, 50, u"WorkerCode"_s, m_data.WorkersQry, u"Code"_s, u"Name"_s)
        .setDisplayLabel(text(kWorkerName));
    // Shown in place of TotRegular, TotExtra and TotExtra2, which are plain numbers;
    // Qry1CalcFields turns them into times.
    for (const auto& [name, caption] : {std::pair{u"Reg", kRegular}, {u"Ext", kExtraA}, {u"Ext2", kExtraB}})
        rows.addCalculatedField(QString::fromUtf16(name), ftDateTime).setDisplayLabel(text(caption));
    rows.addCalculatedField(u"DayOfWeek"_s, ftWideString, 10).setDisplayLabel(text(kDayOfWeek));

    rows.OnNewRecord = [this](TDataSet&) { Qry1NewRecord(); };
    rows.AfterPost = [this](TDataSet&) { Qry1AfterPost(); };
    // A day from outside that is cancelled never reaches AfterPost, so the flag has to be dropped
    // here as well.
    rows.AfterCancel = [this](TDataSet&) { m_outsideDay = false; };
    rows.AfterScroll = [this](TDataSet&) { Qry1AfterScroll(); };
    rows.AfterDelete = [this](TDataSet&) { Qry1AfterDelete(); };
    rows.OnCalcFields = [this](TDataSet&) { Qry1CalcFields(); };
    // Thrown before the insert or the edit starts, so a locked sheet never gets an open row.
    rows.BeforeInsert = [this](TDataSet&) { refuseWhenReadOnly(); };
    rows.BeforeEdit = [this](TDataSet&) { refuseWhenReadOnly(); };
    rows.FieldByName(u"ADay"_s).OnChange = [this](TField&) { Qry1ADayChange(); };
    rows.FieldByName(u"Holiday"_s).OnChange = [this](TField&) { Qry1HolidayChange(); };
    for (const QString& name : WorkSheetTimeNames())
        rows.FieldByName(name).OnChange = [this](TField& f) { Qry1s1Change(f); };

    setDataSet(rows);
    setOpenAtCreate(false);   // the month is read from the service, not opened
    addColumn(u"WorkerCode"_s, 0).hidden();
    addColumn(u"LuWorker"_s, 0).hidden();
    addColumn(u"DayOfWeek"_s, 0).readOnly().width(45);
    addColumn(u"ADay"_s, 0).width(40);
    for (const QString& name : WorkSheetTimeNames())
        addColumn(name, 0).time().width(55);
    addColumn(u"Holiday"_s, 0).width(50);
    addColumn(u"HoursInDay"_s, 0).time().width(80).titleStyle({QColor(128, 0, 0), true, false, QColor(255, 240, 190)});
    for (const QString& name : {u"Reg"_s, u"Ext"_s, u"Ext2"_s})
        addColumn(name, 0).time().readOnly().footerSum().width(75);
    addColumn(u"VornNo"_s, 0).width(70);
    addColumn(u"VornPayingNo"_s, 0).width(80);
}

void TWorkersTimeSheetFrm::buildControls()
{
    m_lblWorker->setObjectName(u"lblWorker"_s);
    m_lblWorker->setStyleSheet(u"QLabel { color: navy; font-weight: bold; }"_s);

    // The date and time of the interval's time the grid stands on: an end may lie past midnight.
    m_edtDate->setObjectName(u"edtDate"_s);
    // The minimum doubles as the mark of an unset time: loadEdtDate falls back to it, and the
    // clear button sets it.
    m_edtDate->setMinimumDateTime(WorkSheetDayZero());
    // A blank and not an empty string: with an empty one Qt turns the special text off and the
    // minimum date would show.
    m_edtDate->setSpecialValueText(u" "_s);   // an unset time shows nothing
    m_edtDate->setCalendarPopup(true);
    SetDateFormat(*m_edtDate, u"dd/MM/yyyy HH:mm"_s);
    m_btnClearDate->setObjectName(u"btnClearDate"_s);
    m_btnClearDate->setToolTip(text(kClearDate));
    m_btnClearDate->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    m_btnToday->setObjectName(u"btnToday"_s);
    m_btnToday->setToolTip(text(kToday));
    m_btnToday->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    m_dateBox->setObjectName(u"DateBox"_s);
    auto* dateRow = new QHBoxLayout(m_dateBox);
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->setSpacing(2);
    dateRow->addWidget(m_edtDate);
    dateRow->addWidget(m_btnClearDate);
    dateRow->addWidget(m_btnToday);
    m_dateBox->hide();
    if (auto* top = qobject_cast<QHBoxLayout*>(findChild<QWidget*>(u"Panel1"_s)->layout())) {
        // Each position counts the items inserted before it, so these four calls have to stay in
        // this order.
        top->insertSpacing(2, 12);
        top->insertWidget(3, m_lblWorker);
        top->insertSpacing(4, 12);
        top->insertWidget(5, m_dateBox);
    }

    m_lblReadOnly->setObjectName(u"lblReadOnly"_s);
    m_lblReadOnly->setText(text(kNotWhole));
    m_lblReadOnly->setWordWrap(true);
    m_lblReadOnly->setStyleSheet(u"QLabel { color: #a00000; font-weight: bold; padding: 4px; }"_s);
    m_lblReadOnly->hide();
    if (auto* root = qobject_cast<QVBoxLayout*>(layout()))
        root->insertWidget(1, m_lblReadOnly);

    m_label1->setObjectName(u"Label1"_s);
    m_label1->setText(u"<a href=\"#\">%1</a>"_s.arg(text(kSummary).toHtmlEscaped()));
    m_label1->setTextFormat(Qt::RichText);
    m_label1->setCursor(Qt::PointingHandCursor);
    if (auto* bottom = qobject_cast<QHBoxLayout*>(bPannel()->layout()))
        bottom->insertWidget(0, m_label1);
    bPannel()->show();
    setDefaultButton(btnCommit());

    // The handlers may throw, and an exception must not pass through Qt's signal delivery, so they
    // run inside runGuarded.
    const auto guarded = [this](void (TWorkersTimeSheetFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(btnCommit(), &QPushButton::clicked, this, guarded(&TWorkersTimeSheetFrm::btnCommitClick));
    connect(btnRollBack(), &QPushButton::clicked, this, guarded(&TWorkersTimeSheetFrm::btnRollBackClick));
    connect(m_label1, &QLabel::linkActivated, this, guarded(&TWorkersTimeSheetFrm::Label1Click));
    connect(m_edtDate, &QDateTimeEdit::editingFinished, this, guarded(&TWorkersTimeSheetFrm::edtDateChange));
    connect(m_btnClearDate, &QToolButton::clicked, this, [this] {
        // Setting the value from code does not emit editingFinished, so edtDateChange is called by
        // hand here and for the today button.
        m_edtDate->setDateTime(m_edtDate->minimumDateTime());
        runGuarded([this] { edtDateChange(); });
    });
    connect(m_btnToday, &QToolButton::clicked, this, [this] {
        // Only the date becomes today's: 08:30 on the 3rd turns into 08:30 today. An unset time
        // starts from midnight.
        const QTime time = m_edtDate->dateTime() == m_edtDate->minimumDateTime() ? QTime(0, 0) : m_edtDate->time();
        m_edtDate->setDateTime(QDateTime(QDate::currentDate(), time));
        runGuarded([this] { edtDateChange(); });
    });
    connect(dbGrid1()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { dbGrid1ColEnter(); });
    TTvADODataSet& rows = Qry1();
    // The date editor is not bound to the field, so it is refilled when the row changes, when the
    // dataset is reset and when the current row's values change.
    connect(&rows, &TDataSet::currentChanged, this, [this] { loadEdtDate(); });
    connect(&rows, &TDataSet::datasetReset, this, [this] { loadEdtDate(); });
    connect(&rows, &TDataSet::rowChanged, this, [this](int row) {
        if (row == Qry1().currentIndex())
            loadEdtDate();
    });
}

// --- opening, loading and reading ------------------------------------------------------------

void TWorkersTimeSheetFrm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    ReadingXml = false;
    btnCommit()->setText(text(kSaveAndExit));
    // The data module's list takes the user as it opens.
    if (!m_data.WorkersQry->Active())
        m_data.WorkersQry->Open();
    if (!m_data.WorkersGroupsQry->Active())
        m_data.WorkersGroupsQry->Open();
    // While Loading is set, the read-only lock and the check of start against end are suspended,
    // so the stored month can be shown as it is.
    const QScopedValueRollback loading(Loading, true);
    LoadMonth();
}

// Loads the month the hub screen stands on. Callers set Loading first. The sheet ends up editable
// only if the call succeeded, the answer was ok and its XML was read to the end.
void TWorkersTimeSheetFrm::LoadMonth()
{
    if (!m_hub)
        throw TDbError(text(kReadOnly));
    TWorkersSeleryFrm& hub = *m_hub;
    // Day numbering starts over: in a month without rows the first day added is 1.
    LastDay = 0;
    const TPayrollMonth month = hub.payrollMonth();
    m_month = month;
    m_workerCode = hub.currentWorkerCode();
    const TTvADODataSet& workers = hub.WorkersQry();
    // A worker code of 0 means no worker is chosen; the hub's row is then not read, and name,
    // number and group stay empty.
    const QString workerName = m_workerCode ? workers.FieldByName(u"Name"_s).asString() : QString();
    m_vornNo = m_workerCode ? workers.FieldByName(u"VornNo"_s).value() : QVariant();
    m_groupCode = m_workerCode ? workers.FieldByName(u"WorkersGroupCode"_s).asInteger() : 0;
    m_lblWorker->setText(text(kWorker) + u" "_s + workerName);
    setWindowTitle(text(kCaption) + u" "_s + workerName + u"     "_s + hub.monthName() + u" - "_s + hub.yearText());

    bool whole = true;
    TWorkSheet sheet;
    try {
        sheet = m_fromService ? GetWorkSheet(userCode(), m_workerCode, month.year, month.month)
                              : LocalGetWorkSheet(connection(), userCode(), m_workerCode, month.year, month.month);
    } catch (const TDbError& e) {
        // Nothing came: the sheet stays as it was, and cannot be saved over the stored month.
        questions().showError(e.userText(), e.details());
        // On a first load that fails there are no rows to keep, so an empty set is created for the
        // grid to stand on.
        if (!Qry1().Active())
            Qry1().CreateDataSet();
        // Worker and month already name the new choice while the rows may still be the previous
        // ones. The lock keeps these from being saved under the wrong worker.
        setReadOnlySheet(true);
        return;
    }
    // A refusal does not stop the load: whatever XML came with it is still read and shown, but
    // locked.
    if (!sheet.ok) {
        ShowMessage(sheet.message);
        whole = false;
    }
    TTvADODataSet& rows = Qry1();
    rows.Close();
    rows.CreateDataSet();
    rows.setSort(u"ADay"_s);
    setReadOnlySheet(false);
    try {
        ReadSheetXml(sheet.xml);
    } catch (const TDbError& e) {
        // Drops the half-filled day; the days posted before it stay in sight, in a locked sheet.
        rows.Cancel();
        questions().showError(e.userText(), e.details());
        whole = false;
    } catch (const EAbort&) {
        rows.Cancel();
        whole = false;
    }
    // What was read is the month as stored: nothing pending.
    rows.UpdateBatch();
    rows.First();
    // Set only now, when it is known whether the reading reached its end.
    setReadOnlySheet(!whole);
    showPending();
}

// Turns the flat run of elements into rows: UserCode opens a day, HoursInDay closes and posts it,
// and the elements between fill it. Names are compared without regard to case, and unknown ones
// are skipped.
void TWorkersTimeSheetFrm::ReadSheetXml(const QString& xml)
{
    TTvADODataSet& rows = Qry1();
    // Keeps the field events from treating stored values as typed: Saturdays are not ticked as
    // holidays, unset times stay unset, and a month that is already full raises no error.
    const QScopedValueRollback reading(ReadingXml, true);
    const auto is = [](const QString& name, const char16_t* field) {
        return name.compare(QString::fromUtf16(field), Qt::CaseInsensitive) == 0;
    };
    static const char16_t* const dates[] = {u"ADate", u"s1", u"e1", u"s2", u"e2", u"s3", u"e3"};
    static const char16_t* const texts[] = {u"WorkerCode", u"AMonth", u"AYear", u"ADay", u"Holiday",
                                            u"VornNo", u"VornPayingNo", u"TotRegular", u"TotExtra", u"TotExtra2"};
    WalkWorkSheet(xml, [&](const QString& element, const QString& value) {
        if (is(element, u"UserCode")) {
            // A second UserCode before the day was closed goes on filling the same row instead of
            // opening another.
            if (!rows.isEditing())
                rows.Append();
            rows.FieldByName(u"UserCode"_s).setValue(value);
            return;
        }
        if (is(element, u"HoursInDay")) {
            // Written last, so the stored length replaces the one that Qry1NewRecord or a change
            // of Holiday worked out on the way.
            rows.FieldByName(u"HoursInDay"_s).setValue(XmlStringToDateTime(value));
            rows.Post();
            return;
        }
        // Dates need converting from their XML form; the values in the second list are handed to
        // their fields as text.
        for (const char16_t* name : dates)
            if (is(element, name)) {
                rows.FieldByName(QString::fromUtf16(name)).setValue(XmlStringToDateTime(value));
                return;
            }
        for (const char16_t* name : texts)
            if (is(element, name)) {
                rows.FieldByName(QString::fromUtf16(name)).setValue(value);
                return;
            }
    });
    // A last day that ends before its HoursInDay is the month's too.
    rows.CheckBrowseMode();
}

// The one place where the lock is switched. Editing needs both a sheet read whole and a user who
// is not ReadOnlyUser; the notice and the summary link go by the sheet alone.
void TWorkersTimeSheetFrm::setReadOnlySheet(bool readOnly)
{
    m_readOnlySheet = readOnly;
    m_lblReadOnly->setVisible(readOnly);
    const bool editable = !readOnly && !ReadOnlyUser;
    dbGrid1()->setEditTriggers(editable ? m_typedTriggers : QAbstractItemView::NoEditTriggers);
    setExtOptions({.noInsert = !editable, .noDelete = !editable});
    m_dateBox->setEnabled(editable);
    m_label1->setEnabled(!readOnly);
}

void TWorkersTimeSheetFrm::refuseWhenReadOnly() const
{
    // A load is let through because it appends its rows through the same events.
    if (m_readOnlySheet && !Loading)
        throw TDbError(text(kReadOnly));
}

void TWorkersTimeSheetFrm::removeRow(TTvADODataSet&)
{
    // Deleting has no hook of its own in buildFields, so the lock is checked here.
    refuseWhenReadOnly();
}

// --- the rules of a day ----------------------------------------------------------------------

QDate TWorkersTimeSheetFrm::rowDate() const
{
    TTvADODataSet& rows = const_cast<TWorkersTimeSheetFrm*>(this)->Qry1();
    const int year = rows.FieldByName(u"AYear"_s).asInteger();
    const int month = rows.FieldByName(u"AMonth"_s).asInteger();
    const int day = rows.FieldByName(u"ADay"_s).asInteger();
    const QDate date(year, month, day);
    // A day such as 31 April gives an invalid date. The throw stops the change or the post that
    // asked for it, with day, month and year in the message.
    if (!date.isValid())
        throw TDbError(text(kNoSuchDay).arg(day).arg(month).arg(year));
    return date;
}

// The length of a full day for the worker's group, as a time on day zero. Friday has its own
// setting. Saturday counts as zero only when the caller asks for it: a new row does, unticking
// Holiday does not.
QDateTime TWorkersTimeSheetFrm::fullDayHours(const QDate& date, bool saturdayIsOff) const
{
    if (saturdayIsOff && date.dayOfWeek() == Qt::Saturday)
        return WorkSheetDayZero();
    const QString hours = date.dayOfWeek() == Qt::Friday ? u"HoursInSpecialDay"_s : u"HoursInWorkingDay"_s;
    const QVariant value = m_data.WorkersGroupsQry->Lookup(u"Code"_s, m_groupCode, hours);
    // The group keeps hours and a duration is a part of a day: 8.5 / 24 is about 0.354, which is
    // 08:30. A null setting gives zero.
    return DayZeroDuration(value.toDouble() / 24);
}

void TWorkersTimeSheetFrm::Qry1NewRecord()
{
    TTvADODataSet& rows = Qry1();
    // The day-zero times written below would otherwise be turned into midnight of the new day by
    // Qry1s1Change.
    const QScopedValueRollback keepUnset(m_keepUnset, true);
    rows.FieldByName(u"UserCode"_s).setValue(userCode());
    rows.FieldByName(u"WorkerCode"_s).setValue(m_workerCode);
    rows.FieldByName(u"VornNo"_s).setValue(m_vornNo);
    rows.FieldByName(u"VornPayingNo"_s).setValue(MainFrm ? MainFrm->GrowerCode : 0);
    {
        // The row has no year, month or day yet, so Qry1HolidayChange could not work out the day's
        // hours.
        const QScopedValueRollback setting(SettingHoliday, true);
        rows.FieldByName(u"Holiday"_s).setValue(false);
    }
    // Year and month go in before the day: setting ADay runs Qry1ADayChange, which builds the date
    // from all three.
    rows.FieldByName(u"AYear"_s).setValue(m_month.year);
    rows.FieldByName(u"AMonth"_s).setValue(m_month.month);
    const int lastOfMonth = QDate(m_month.year, m_month.month, 1).daysInMonth();
    // Carries on from the last day known: after the 14th the new row is the 15th. In a 30-day
    // month a row after the 30th is refused.
    int day = LastDay + 1;
    if (day > lastOfMonth) {
        // A day read or brought from outside carries its own day: the default only stands in.
        if (!ReadingXml && !m_outsideDay)
            throw TDbError(text(kMonthEnd));
        day = lastOfMonth;
    }
    // On a Saturday this also ticks Holiday, through Qry1ADayChange, unless a stored month is
    // being read.
    rows.FieldByName(u"ADay"_s).setValue(day);
    const QDate date = rowDate();
    rows.FieldByName(u"ADate"_s).setValue(QDateTime(date, QTime(0, 0)));
    const auto& names = WorkSheetTimeNames();
    for (size_t i = 0; i < names.size(); ++i)
        rows.FieldByName(names[i]).setValue(LastTimes[i].isValid() ? QDateTime(date, LastTimes[i]) : WorkSheetDayZero());
    for (const QString& total : {u"TotRegular"_s, u"TotExtra"_s, u"TotExtra2"_s})
        rows.FieldByName(total).setValue(0.0);
    rows.FieldByName(u"HoursInDay"_s).setValue(fullDayHours(date, true));
}

void TWorkersTimeSheetFrm::Qry1ADayChange()
{
    TTvADODataSet& rows = Qry1();
    if (rows.FieldByName(u"ADay"_s).isNull())
        return;
    const QDate date = rowDate();
    // Only a day entered here is ticked by the calendar; a day being read keeps the flag it was
    // stored with.
    if (!ReadingXml && date.dayOfWeek() == Qt::Saturday)
        rows.FieldByName(u"Holiday"_s).setValue(true);
    rows.FieldByName(u"ADate"_s).setValue(QDateTime(date, QTime(0, 0)));
    // A time never set has no day to move to.
    for (const QString& name : WorkSheetTimeNames()) {
        TField& time = rows.FieldByName(name);
        if (!isZero(time))
            time.setValue(QDateTime(date, time.asDateTime().time()));
    }
}

void TWorkersTimeSheetFrm::Qry1HolidayChange()
{
    // Stops the handler from running again inside itself, and lets Qry1NewRecord set the flag
    // without touching the hours.
    if (SettingHoliday)
        return;
    const QScopedValueRollback setting(SettingHoliday, true);
    TTvADODataSet& rows = Qry1();
    TField& hours = rows.FieldByName(u"HoursInDay"_s);
    if (rows.FieldByName(u"Holiday"_s).asBoolean()) {
        hours.setValue(WorkSheetDayZero());
        return;
    }
    const TField& day = rows.FieldByName(u"ADate"_s);
    // Unticked, the day gets its full length back, on a Saturday too, where the working-day
    // setting is used.
    hours.setValue(fullDayHours(day.isNull() ? rowDate() : day.asDateTime().date(), false));
}

// Puts a time typed without a date on the row's own day: 08:30 arrives as 08:30 on day zero and is
// stored as 08:30 on ADate.
void TWorkersTimeSheetFrm::Qry1s1Change(TField& field)
{
    if (field.isNull())
        return;
    const QDateTime value = field.asDateTime();
    // A time with a date of its own is left alone, such as an end past midnight. This also ends
    // the second call that setValue below sets off.
    if (value.date() != kDayZero)
        return;
    // Set by the program as unset (a new row, a day read or brought in): it stays unset.
    if (value.time() == QTime(0, 0) && (m_keepUnset || ReadingXml || m_outsideDay))
        return;
    const TField& day = Qry1().FieldByName(u"ADate"_s);
    if (!day.isNull())
        field.setValue(QDateTime(day.asDateTime().date(), value.time()));
}

bool TWorkersTimeSheetFrm::beforePost(TTvADODataSet& rows)
{
    // The day's own rules come before the base's, so a row that breaks them throws without
    // reaching the base.
    Qry1BeforePost();
    return TTvBasicGridFrm::beforePost(rows);
}

void TWorkersTimeSheetFrm::Qry1BeforePost()
{
    TTvADODataSet& rows = Qry1();
    // Built again from year, month and day, so the stored date cannot differ from them; a day that
    // does not exist stops the post.
    rows.FieldByName(u"ADate"_s).setValue(QDateTime(rowDate(), QTime(0, 0)));
    if (Loading)
        return;
    const auto& names = WorkSheetTimeNames();
    // The names go in pairs, s1 with e1, s2 with e2, s3 with e3. Dates count too, so 22:00 on the
    // 5th to 06:00 on the 6th is accepted. An end left at day zero is earlier than its start, so a
    // start alone is refused.
    for (size_t i = 0; i < names.size(); i += 2) {
        const TField& start = rows.FieldByName(names[i]);
        const TField& end = rows.FieldByName(names[i + 1]);
        if (!start.isNull() && !end.isNull() && start.asDateTime() > end.asDateTime()) {
            end.FocusControl();
            throw TDbError(text(kEndBeforeStart));
        }
    }
}

void TWorkersTimeSheetFrm::Qry1AfterPost()
{
    TTvADODataSet& rows = Qry1();
    m_outsideDay = false;
    // Taken as it is, even when lower than before, so the next new day follows the row just
    // posted.
    LastDay = rows.FieldByName(u"ADay"_s).asInteger();
    const auto& names = WorkSheetTimeNames();
    for (size_t i = 0; i < names.size(); ++i) {
        const TField& time = rows.FieldByName(names[i]);
        // An unset time is remembered as an invalid QTime, which Qry1NewRecord turns back into day
        // zero.
        LastTimes[i] = isZero(time) ? QTime() : time.asDateTime().time();
    }
    showPending();
}

void TWorkersTimeSheetFrm::Qry1AfterScroll()
{
    TTvADODataSet& rows = Qry1();
    // A row still being inserted may yet be cancelled, and its day must not push the numbering on.
    if (rows.State() == dsInsert || rows.IsEmpty())
        return;
    // Moving up does not lower it: with 14 days read and the cursor back on the 1st, LastDay stays
    // 14 and the next new day is the 15th.
    LastDay = std::max(LastDay, rows.FieldByName(u"ADay"_s).asInteger());
}

void TWorkersTimeSheetFrm::Qry1AfterDelete()
{
    showPending();
}

void TWorkersTimeSheetFrm::Qry1CalcFields()
{
    TTvADODataSet& rows = Qry1();
    for (const auto& [shown, total] : {std::pair{u"Reg"_s, u"TotRegular"_s}, {u"Ext"_s, u"TotExtra"_s},
                                       {u"Ext2"_s, u"TotExtra2"_s}}) {
        const TField& value = rows.FieldByName(total);
        // These totals are already parts of a day and are not divided by 24: 0.375 shows as 09:00.
        // Null stays empty.
        rows.FieldByName(shown).setValue(value.isNull() ? QVariant() : QVariant(DayZeroDuration(value.asFloat())));
    }
    const QDate date(rows.FieldByName(u"AYear"_s).asInteger(), rows.FieldByName(u"AMonth"_s).asInteger(),
                     rows.FieldByName(u"ADay"_s).asInteger());
    // Qt counts Monday as 1 and Sunday as 7. The remainder by 7 makes Sunday 0 and Saturday 6, so
    // Saturday takes text 5358. A row without a valid date yet gets an empty text instead of an
    // error.
    rows.FieldByName(u"DayOfWeek"_s).setValue(date.isValid() ? text(kSunday + date.dayOfWeek() % 7) : QString());
}

// Whether changes wait: the buttons to save them, and the footer of the stored totals only
// when none wait.
void TWorkersTimeSheetFrm::showPending()
{
    const bool pending = Qry1().Active() && Qry1().pendingCount() > 0;
    btnCommit()->setEnabled(pending && !m_readOnlySheet);
    btnRollBack()->setEnabled(pending && !m_readOnlySheet);
    // The totals come with the stored sheet and do not follow the edits, so their sums would be
    // out of date while changes wait.
    setFooterVisible(!pending);
    if (!pending)
        recalcFooter();
}

void TWorkersTimeSheetFrm::dbGrid1DrawFooterCell(const TField&, double sum, QString& text)
{
    text = QString::asprintf("%3.1f", sum);
}

// --- a day from outside ----------------------------------------------------------------------

void TWorkersTimeSheetFrm::AppendOutsideDay()
{
    // Posts the row being edited, with its own checks, before another is opened.
    Qry1().CheckBrowseMode();
    // Set ahead of Append, because Append runs Qry1NewRecord, which reads it. It stays set while
    // the caller fills the row, until the post or the cancel.
    m_outsideDay = true;
    try {
        Qry1().Append();
    } catch (...) {
        // With no row opened, neither AfterPost nor AfterCancel would come to clear it.
        m_outsideDay = false;
        throw;
    }
}

// --- saving ------------------------------------------------------------------------------------

void TWorkersTimeSheetFrm::moveEmptyIntervals()
{
    TTvADODataSet& rows = Qry1();
    // Without it, writing day zero into the emptied interval would turn into midnight of that day.
    const QScopedValueRollback keepUnset(m_keepUnset, true);
    rows.DisableControls();
    auto enable = qScopeGuard([&] { rows.EnableControls(); });
    const auto& names = WorkSheetTimeNames();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TField& s1 = rows.FieldByName(names[0]);
        TField& e1 = rows.FieldByName(names[1]);
        // Only a day whose first interval is wholly unset is touched.
        if (!isZero(s1) || !isZero(e1))
            continue;
        for (size_t from : {size_t(2), size_t(4)}) {
            TField& s = rows.FieldByName(names[from]);
            TField& e = rows.FieldByName(names[from + 1]);
            // An interval with just one end set is not moved.
            if (isZero(s) || isZero(e))
                continue;
            rows.Edit();
            // With s1 and e1 unset and 08:00 to 12:00 in the second interval, the first becomes
            // 08:00 to 12:00 and the second unset.
            s1.setValue(s.value());
            e1.setValue(e.value());
            s.setValue(WorkSheetDayZero());
            e.setValue(WorkSheetDayZero());
            rows.Post();
            // One move is enough: when both later intervals are filled, the second moves up and
            // the third stays where it is.
            break;
        }
    }
}

QString TWorkersTimeSheetFrm::sheetXml()
{
    TDataSet days;
    // The clone has a cursor of its own, so going through the days does not move the row the user
    // stands on.
    days.Clone(Qry1());
    days.setSort(u"ADay"_s);
    // Null is passed on as no value, which keeps it apart from a stored 0.
    const auto optionalInt = [](const TField& f) { return f.isNull() ? std::nullopt : std::optional(f.asInteger()); };
    const auto optionalFloat = [](const TField& f) { return f.isNull() ? std::nullopt : std::optional(f.asFloat()); };
    std::vector<TWorkSheetDay> sheet;
    for (days.First(); !days.Eof(); days.Next()) {
        TWorkSheetDay day;
        day.day = days.FieldByName(u"ADay"_s).asInteger();
        day.date = days.FieldByName(u"ADate"_s).asDateTime();
        const auto& names = WorkSheetTimeNames();
        for (size_t i = 0; i < names.size(); ++i)
            day.times[i] = days.FieldByName(names[i]).asDateTime();
        const TField& holiday = days.FieldByName(u"Holiday"_s);
        day.holiday = holiday.isNull() ? std::nullopt : std::optional(holiday.asBoolean());
        day.vornNo = optionalInt(days.FieldByName(u"VornNo"_s));
        day.vornPayingNo = optionalInt(days.FieldByName(u"VornPayingNo"_s));
        day.totRegular = optionalFloat(days.FieldByName(u"TotRegular"_s));
        day.totExtra = optionalFloat(days.FieldByName(u"TotExtra"_s));
        day.totExtra2 = optionalFloat(days.FieldByName(u"TotExtra2"_s));
        day.hoursInDay = days.FieldByName(u"HoursInDay"_s).asDateTime();
        sheet.push_back(std::move(day));
    }
    return WriteWorkSheet(sheet);
}

void TWorkersTimeSheetFrm::saveMonth()
{
    // A month not read whole is never sent: the save replaces the whole stored month.
    if (m_readOnlySheet)
        return;
    TTvADODataSet& rows = Qry1();
    // First the cell being typed, then its row: both must be in the dataset before the XML is
    // built and the changes are counted, or the last entry would be left out.
    commitEditor();
    rows.CheckBrowseMode();
    moveEmptyIntervals();
    const QString xml = sheetXml();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Checked after the tidying, since an interval moved there is itself a change to save. With
    // nothing pending, nothing is sent.
    if (rows.PendingUpdatesCount() > 0) {
        // A refused or failed save leaves the changes pending, so the next save sends them again.
        if (m_fromService) {
            SaveWorkSheet(userCode(), m_workerCode, m_month.year, m_month.month, xml);
        } else {
            QString message;
            // The local save reports a refusal by its result. Raised as an error, it leaves the
            // method before UpdateBatch, as a throw from the service call does.
            if (!LocalSaveWorkSheet(connection(), userCode(), m_workerCode, m_month.year, m_month.month, xml, message))
                throw TServiceError(TServiceError::Business, message, u"Work_SaveWorkSheet"_s);
        }
        // An error here also comes before UpdateBatch, so the changes stay pending although the
        // days are already stored.
        CalcTotalHoursPerMonth();
    }
    // Reached only when the steps above went through; from here on the rows count as stored.
    rows.UpdateBatch();
    showPending();
}

// The procedure is given no days, only whose month it is, so it has to run after the sheet has
// been stored.
void TWorkersTimeSheetFrm::CalcTotalHoursPerMonth()
{
    TTvADOStoredProc sp(connection(), u"SP22calcHours_WorkersTimeSheet;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PWorker"_s, ftInteger, pdInput, m_workerCode);
    sp.addParam(u"@PMonth"_s, ftInteger, pdInput, m_month.month);
    sp.addParam(u"@PYear"_s, ftInteger, pdInput, m_month.year);
    sp.ExecProc();
}

void TWorkersTimeSheetFrm::btnCommitClick()
{
    // A save that throws skips the close, so the window stays open with its changes.
    saveMonth();
    if (!KeepOpen)
        close();
}

void TWorkersTimeSheetFrm::Label1Click()
{
    commitEditor();
    Qry1().CheckBrowseMode();
    // Checked after the open cell and row are posted, so an entry just typed counts as a change.
    if (m_readOnlySheet || Qry1().pendingCount() == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    {
        // Saves along the same path as the button, but with the window left open for the new
        // totals.
        const QScopedValueRollback keepOpen(KeepOpen, true);
        btnCommitClick();
    }
    Qry1().Close();
    const QScopedValueRollback loading(Loading, true);
    // The month is read again because the totals are worked out in the database and not in these
    // rows.
    LoadMonth();
}

void TWorkersTimeSheetFrm::btnRetryClick()
{
    // Loading replaces the rows, so waiting changes are saved first; if that fails, the throw
    // stops the reload.
    if (btnCommit()->isEnabled())
        saveMonth();
    if (!m_data.WorkersQry->Active())
        m_data.WorkersQry->Open();
    if (m_hub && m_hub->WorkersQry().Active())
        m_hub->WorkersQry().Locate(u"Code"_s, m_workerCode);
    {
        const QScopedValueRollback loading(Loading, true);
        LoadMonth();
    }
    btnCommit()->setEnabled(false);
    btnRollBack()->setEnabled(false);
}

void TWorkersTimeSheetFrm::btnRollBackClick()
{
    // Cancel leaves without saving; the window's own close still saves what waits.
    m_discard = true;
    // Closing may destroy the screen, so the guard clears the flag only if the object is still
    // there.
    const QPointer<TWorkersTimeSheetFrm> self(this);
    auto reset = qScopeGuard([&] {
        if (self)
            m_discard = false;
    });
    // Inside a modal host the result ends the dialog; a window of its own is simply closed.
    if (qobject_cast<TModalHost*>(parentWidget()))
        setModalResult(mrCancel);
    else
        close();
}

void TWorkersTimeSheetFrm::FormClose(TCloseAction& action)
{
    // After Cancel the open row is dropped first, so the rest of the closing finds no row being
    // edited.
    if (m_discard && Qry1().Active())
        Qry1().Cancel();
    TTvBasicGridFrm::FormClose(action);
    // The button is enabled only when changes wait and the sheet is not locked, so it serves as
    // the test here.
    if (!m_discard && btnCommit()->isEnabled())
        saveMonth();
    action = caFree;
}

// --- keys and the date editor ------------------------------------------------------------------

void TWorkersTimeSheetFrm::moveToNextColumn()
{
    // As a Tab pressed in the grid: the next column, after the last the next row's first.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // Delivered before the call returns, so an event on the stack will do.
    QCoreApplication::sendEvent(dbGrid1(), &tab);
}

bool TWorkersTimeSheetFrm::FormKeyDown(QKeyEvent& event)
{
    // The keypad's Enter carries KeypadModifier, which must not make it count as a combination.
    const bool plain = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    QWidget* focus = QApplication::focusWidget();
    // Enter in a cell being typed takes its text and goes on, as in the grid itself.
    if (plain && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && focus && focus != dbGrid1()
        && dbGrid1()->isAncestorOf(focus)) {
        commitEditor();
        moveToNextColumn();
        return true;
    }
    return TTvBasicGridFrm::FormKeyDown(event);
}

bool TWorkersTimeSheetFrm::dbGrid1KeyDown(QKeyEvent& event)
{
    const bool plain = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)) {
        moveToNextColumn();
        return true;
    }
    TTvADODataSet& rows = Qry1();
    // Down on a new day that has a start time posts it. The result is still false, so the key goes
    // on to its usual move.
    if (event.key() == Qt::Key_Down && rows.Active() && rows.State() == dsInsert
        && !isZero(rows.FieldByName(u"s1"_s))) {
        commitEditor();
        rows.Post();
    }
    return false;
}

void TWorkersTimeSheetFrm::dbGrid1ColEnter()
{
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    const auto& names = WorkSheetTimeNames();
    const bool time = f && std::find(names.begin(), names.end(), f->fieldName()) != names.end();
    // An empty name switches the editor off: loadEdtDate and edtDateChange both return at once on
    // a column that is not a time.
    m_dateField = time ? f->fieldName() : QString();
    m_dateBox->setVisible(time);
    loadEdtDate();
}

void TWorkersTimeSheetFrm::loadEdtDate()
{
    if (m_dateField.isEmpty())
        return;
    TTvADODataSet& rows = Qry1();
    QDateTime value = m_edtDate->minimumDateTime();
    // A first row being inserted has values to show although the dataset still counts as empty.
    if (rows.Active() && (!rows.IsEmpty() || rows.State() == dsInsert)) {
        const TField& f = rows.FieldByName(m_dateField);
        if (!f.isNull())
            value = f.asDateTime();
    }
    // Filling the editor from the row must not pass for an entry by the user.
    const QSignalBlocker block(m_edtDate);
    m_edtDate->setDateTime(value);
}

void TWorkersTimeSheetFrm::edtDateChange()
{
    TTvADODataSet& rows = Qry1();
    if (m_dateField.isEmpty() || !rows.Active() || (rows.IsEmpty() && rows.State() != dsInsert))
        return;
    TField& f = rows.FieldByName(m_dateField);
    const QDateTime value = m_edtDate->dateTime();
    const QDateTime current = f.isNull() ? WorkSheetDayZero() : f.asDateTime();
    // editingFinished also comes when the editor merely loses the focus. Without this test,
    // passing through it would open the row for editing and leave a change to save.
    if (value == current)
        return;
    // A row already being inserted or edited takes the value as it is.
    if (rows.State() == dsBrowse)
        rows.Edit();
    // Cleared, the time is unset; any other value keeps its own date.
    const QScopedValueRollback keepUnset(m_keepUnset, true);
    f.setValue(value);
}
