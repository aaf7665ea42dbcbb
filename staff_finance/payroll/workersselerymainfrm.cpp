/*
 * Shows and edits one month's salary rows in a grid, one row for each worker and pair of holdings,
 * and totals each from hours, prices and bonuses. The month comes from the hub form: openMonth
 * reads the rows and the month's advances, and followHub repeats this when the hub moves to
 * another month. Field change handlers price a row as the user types, while the two bar buttons
 * add rows from a month calculation or renew the advances. The Recalculate switch links the two
 * ways: the bulk steps turn it off so that handlers do not price half-filled rows, and
 * fillTotalAndPost turns it on just for the final total. Saving and deleting go through stored
 * procedures, which find a row by user, worker, year, month and both holdings.
 */
#include "workersselerymainfrm.h"
#include "payrollicons.h"
#include "workersseleryfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/gridutils.h"
#include "framework/ui/questions.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// Set by the constructor and cleared by the destructor, so it is null while no such form exists.
TWorkersSeleryMainFrm* WorkersSeleryMainFrm = nullptr;

namespace {
// These numbers are keys into the program's language texts, read through LangText, not the texts
// themselves.
constexpr int kCaption = 5400;
constexpr int kWorkersList = 5296;
constexpr int kRowsExist = 5421;
constexpr int kWorkerOfSavedRow = 5423;

// The fields whose change prices the row again.
const QStringList kPricedFields = {u"RegularHoursForCalc"_s, u"ExtraHours"_s, u"ExtraHours2"_s,
                                   u"PricePerRegularHour"_s, u"PricePerExtraHours"_s, u"PricePerExtraHours2"_s,
                                   u"Bonuses"_s, u"ExtraBonus"_s};

// A value the program sets in a column the user may not type into.
void setComputed(TField& field, const QVariant& value)
{
    // The earlier read-only state is remembered rather than assumed, so a field that was writable
    // stays writable. The guard puts it back even if setValue throws.
    const bool readOnly = field.readOnly();
    field.setReadOnly(false);
    auto restore = qScopeGuard([&] { field.setReadOnly(readOnly); });
    field.setValue(value);
}

double number(const TDataSet& rows, const QString& name)
{
    return rows.FieldByName(name).asFloat();
}

// A row's key on the screen: the worker and the two holdings, an empty holding as none.
QString rowKey(const QVariant& worker, const QVariant& vornNo, const QVariant& payingNo)
{
    // Worker 7 with holding 3 and no paying holding gives "7|3|". The separators keep worker 1
    // with holding 23 ("1|23|") apart from worker 12 with holding 3 ("12|3|").
    const auto part = [](const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : v.toString(); };
    return part(worker) + u'|' + part(vornNo) + u'|' + part(payingNo);
}

// Two empty holdings do not count as the same, so a row without holdings gets neither bonuses nor
// advances from the bulk steps.
bool sameHolding(const TField& vornNo, const TField& payingNo)
{
    return !vornNo.isNull() && !payingNo.isNull() && vornNo.asInteger() == payingNo.asInteger();
}

// The data module's general list on a calculation procedure of the month; closed, its
// parameters dropped, however the calculation ends.
struct TMonthSums {
    // Borrowed from the data module, not owned. While this object lives, nothing else may use the
    // general list, as its command and parameters are taken over.
    TTvADODataSet& list;
    // Only prepares the call: the caller opens the list itself. Closing comes first because the
    // list may still be open on an earlier command, and old parameters are cleared so that just
    // these three are sent.
    TMonthSums(TTvADODataSet& general, const QString& procedure, const TPayrollMonth& month) : list(general)
    {
        list.Close();
        list.CommandType = cmdStoredProc;
        list.CommandText = procedure;
        list.clearParams();
        list.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
        list.addParam(u"@PMonth"_s, ftInteger, pdInput, month.month);
        list.addParam(u"@PYear"_s, ftInteger, pdInput, month.year);
    }
    ~TMonthSums()
    {
        list.Close();
        list.clearParams();
    }
};

// Turns the switch off for a bulk step and on again however it ends.
struct SwitchOff {
    // The destructor sets the flag to true instead of restoring an earlier value, so use this only
    // where the switch was on before, and do not nest it.
    bool& flag;
    explicit SwitchOff(bool& f) : flag(f) { flag = false; }
    ~SwitchOff() { flag = true; }
};
} // namespace

// The month is copied from the hub at creation. From then on m_month, not the hub's controls, says
// which month the rows belong to, until followHub replaces it.
TWorkersSeleryMainFrm::TWorkersSeleryMainFrm(TData& data, TWorkersSeleryFrm& hub, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"WorkersSeleryMainFrm"_s, parent), m_data(data), m_hub(&hub),
      m_month(hub.payrollMonth()), m_inAdvanceQry(std::make_unique<TTvADODataSet>()),
      m_lblCalculate(new QPushButton(payrollIcon(PayrollIcon::Salaries), LangText(5420), this)),
      m_lblRefreshAdvances(new QPushButton(payrollIcon(PayrollIcon::Advances), LangText(5422), this))
{
    WorkersSeleryMainFrm = this;
    DestroyOnClose = true;
    resize(1240, 560);
    buildFields();

    TTvADODataSet& advances = *m_inAdvanceQry;
    advances.setObjectName(u"InAdvanceQry"_s);
    advances.CommandType = cmdStoredProc;
    advances.CommandText = u"SP24calc_InAdvanceSelerys;1"_s;
    advances.setLockType(ltReadOnly);
    advances.setDetachedConnection(&connection());
    advances.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // Zero only holds the place for year and month; openMonth sets the real values before the set
    // is opened.
    advances.addParam(u"@PYear"_s, ftInteger, pdInput, 0);
    advances.addParam(u"@PMonth"_s, ftInteger, pdInput, 0);

    for (QPushButton* b : {m_lblCalculate, m_lblRefreshAdvances}) {
        b->setIconSize(QSize(24, 24));
        b->setFlat(true);
    }
    m_lblCalculate->setObjectName(u"lblCalculate"_s);
    m_lblCalculate->setToolTip(LangText(5425));
    m_lblRefreshAdvances->setObjectName(u"lblRefreshAdvances"_s);
    m_lblRefreshAdvances->setToolTip(LangText(5426));
    // The spacer takes place 2 in the bar, which is why the buttons go to 3 and 4. If the panel's
    // layout is not a horizontal box, nothing is inserted.
    if (auto* top = qobject_cast<QHBoxLayout*>(findChild<QWidget*>(u"Panel1"_s)->layout())) {
        // By the navigator, at the reading start of the bar.
        top->insertSpacing(2, 12);
        top->insertWidget(3, m_lblCalculate);
        top->insertWidget(4, m_lblRefreshAdvances);
    }
    // The rows are the hub's month's, as the hub's month moves.
    connect(hub.cmbMonth(), &QComboBox::currentIndexChanged, this, [this] { runGuarded([this] { followHub(); }); });
    // The year is followed when editing ends and not at each keystroke, so a half-typed year such
    // as 20 does not reload the rows.
    connect(hub.edtYear(), &QLineEdit::editingFinished, this, [this] { runGuarded([this] { followHub(); }); });
    connect(m_lblCalculate, &QPushButton::clicked, this, [this] { runGuarded([this] { lblCalculateClick(); }); });
    connect(m_lblRefreshAdvances, &QPushButton::clicked, this,
            [this] { runGuarded([this] { lblRefreshAdvancesClick(); }); });
}

TWorkersSeleryMainFrm::~TWorkersSeleryMainFrm()
{
    // A newer form may already have put itself in the global pointer; closing the older one must
    // not clear that.
    if (WorkersSeleryMainFrm == this)
        WorkersSeleryMainFrm = nullptr;
}

// Fields are declared first, then columns, then handlers, since the later steps find their fields
// by name.
void TWorkersSeleryMainFrm::buildFields()
{
    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP24s_WorkersSelerys;1"_s);
    // With batch locking a Post changes just the local copy. The UpdateBatch calls in AfterPost
    // and AfterDelete below are what send the change on.
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    rows.addParam(u"@PYear"_s, ftInteger, pdInput, 0);
    rows.addParam(u"@PMonth"_s, ftInteger, pdInput, 0);
    // The last value tells whether a row may be posted with the field empty. VornNo may be empty,
    // while VornPayingNo may not.
    const struct {
        const char16_t* name;
        TFieldType type;
        bool required;
    } fields[] = {
        {u"UserCode", ftInteger, true},          {u"WorkerCode", ftInteger, true},
        {u"Ayear", ftInteger, true},             {u"AMonth", ftInteger, true},
        {u"VornNo", ftInteger, false},           {u"VornPayingNo", ftInteger, true},
        {u"RegularHours", ftFloat, true},        {u"RegularHoursForCalc", ftFloat, false},
        {u"ExtraHours", ftFloat, true},          {u"ExtraHours2", ftFloat, false},
        {u"PricePerRegularHour", ftFloat, true}, {u"PricePerExtraHours", ftFloat, true},
        {u"PricePerExtraHours2", ftFloat, false}, {u"Bonuses", ftFloat, true},
        {u"ExtraBonus", ftFloat, true},          {u"TotalPayment", ftFloat, false},
        {u"InAdvancePayments", ftFloat, true},   {u"DaysOff", ftFloat, false},
        {u"SicknessDays", ftFloat, false},       {u"OtherDays", ftFloat, false},
    };
    for (const auto& f : fields)
        rows.addField(QString::fromUtf16(f.name), f.type).setRequired(f.required);
    rows.addField(u"Remarks"_s, ftWideString, 50);
    rows.addCalculatedField(u"LeftToPay"_s, ftFloat);
    // The grid shows the worker's name, but the row stores WorkerCode. The names come from the
    // data module's workers, so FormCreate opens that set before the rows.
    rows.addLookupField(u"LuWorker"_s, ftWideString, 50, u"WorkerCode"_s, m_data.WorkersQry, u"Code"_s, u"Name"_s);

    const QString hours = u"##0.##"_s;
    const QString money = u"###,##0.##"_s;
    // The tag is the text key of both the field's caption and its column title. Read-only columns
    // hold values the program works out, such as prices and totals. Code that writes such fields
    // goes through setComputed.
    const struct {
        const char16_t* field;
        int tag;
        int width;
        bool readOnly;
        const QString* mask;
    } columns[] = {
        {u"LuWorker", 5261, 140, false, nullptr},
        {u"VornNo", 5401, 75, false, nullptr},
        {u"VornPayingNo", 5402, 80, false, nullptr},
        {u"RegularHours", 5403, 70, false, &hours},
        {u"RegularHoursForCalc", 5404, 95, false, &hours},
        {u"ExtraHours", 5405, 70, false, &hours},
        {u"ExtraHours2", 5406, 70, false, &hours},
        {u"PricePerRegularHour", 5407, 70, true, nullptr},
        {u"PricePerExtraHours", 5408, 70, true, nullptr},
        {u"PricePerExtraHours2", 5409, 70, true, nullptr},
        {u"Bonuses", 5410, 70, true, nullptr},
        {u"ExtraBonus", 5411, 70, false, nullptr},
        {u"TotalPayment", 5412, 85, true, &money},
        {u"InAdvancePayments", 5223, 75, true, nullptr},
        {u"LeftToPay", 5413, 85, false, &money},
        {u"DaysOff", 5414, 55, false, nullptr},
        {u"SicknessDays", 5415, 55, false, nullptr},
        {u"OtherDays", 5416, 65, false, nullptr},
        {u"Remarks", 5265, 160, false, nullptr},
    };
    for (const auto& c : columns) {
        const QString name = QString::fromUtf16(c.field);
        SetCaption(rows.FieldByName(name), c.tag);
        TGridColumn& column = addColumn(name, c.tag).width(c.width);
        if (c.readOnly)
            column.readOnly();
        if (c.mask)
            column.displayMask(*c.mask);
        if (name == u"LuWorker"_s)
            column.picker();
    }
    // WorkerCode has no column of its own, so the loop above does not reach it. It takes the same
    // caption as LuWorker.
    SetCaption(rows.FieldByName(u"WorkerCode"_s), 5261);

    rows.OnNewRecord = [this](TDataSet&) { Qry1NewRecord(); };
    rows.BeforeEdit = [this](TDataSet&) { Qry1BeforeEdit(); };
    // What is left is derived each time and never sent to the database: a total of 5000 with 1200
    // in advances shows 3800, and advances above the total show a negative amount.
    rows.OnCalcFields = [](TDataSet& d) {
        d.FieldByName(u"LeftToPay"_s).setValue(number(d, u"TotalPayment"_s) - number(d, u"InAdvancePayments"_s));
    };
    // Every change is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };

    // Typing regular hours also overwrites the hours used for pay: entering 160 makes both 160. It
    // does not work the other way, so a user who wants different paid hours must enter them after
    // the regular hours.
    rows.FieldByName(u"RegularHours"_s).OnChange = [this](TField& f) {
        if (!Recalculate)
            return;
        Qry1().FieldByName(u"RegularHoursForCalc"_s).setValue(f.value());
        CalcTotal();
    };
    // InAdvancePayments is not in the list because it changes LeftToPay, not TotalPayment.
    for (const QString& name : kPricedFields)
        rows.FieldByName(name).OnChange = [this](TField&) {
            // The check is needed here because CalcTotal writes 0 when the switch is off; without
            // it each field filled in a bulk step would wipe the total.
            if (Recalculate)
                CalcTotal();
        };
    rows.FieldByName(u"WorkerCode"_s).OnChange = [this](TField&) { Qry1WorkerCodeChange(); };
    rows.FieldByName(u"VornNo"_s).OnChange = [this](TField& f) { Qry1VornNoChange(f); };
    rows.FieldByName(u"VornPayingNo"_s).OnChange = [this](TField& f) { Qry1VornNoChange(f); };
}

// --- creation, the month and closing -----------------------------------------------------------

void TWorkersSeleryMainFrm::FormCreate()
{
    // Workers and their groups must be open before the month's rows: the name column and the
    // pricing of a newly chosen worker look values up in them. The switch goes on last, when rows
    // and advances are loaded.
    TTvADODataSet& workers = *m_data.WorkersQry;
    if (!workers.Active())
        workers.Open();
    if (!m_data.WorkersGroupsQry->Active())
        m_data.WorkersGroupsQry->Open();
    openMonth();
    TTvBasicGridFrm::FormCreate();
    Recalculate = true;
}

// Reads rows and advances for m_month together. They must stay on the same month, as
// Qry1WorkerCodeChange takes a worker's advance from the second set without checking its month.
void TWorkersSeleryMainFrm::openMonth()
{
    TTvADODataSet& rows = Qry1();
    rows.ParamByName(u"@PUser"_s).setValue(userCode());
    rows.ParamByName(u"@PYear"_s).setValue(m_month.year);
    rows.ParamByName(u"@PMonth"_s).setValue(m_month.month);
    rows.Close();
    rows.Open();
    TTvADODataSet& advances = *m_inAdvanceQry;
    advances.ParamByName(u"@PUser"_s).setValue(userCode());
    advances.ParamByName(u"@PYear"_s).setValue(m_month.year);
    advances.ParamByName(u"@PMonth"_s).setValue(m_month.month);
    advances.Close();
    advances.Open();
    if (m_hub)
        setWindowTitle(LangText(kCaption) + m_hub->monthName() + u" - "_s + m_hub->yearText());
}

// Called for each change of the hub's month or year, and does nothing unless the rows are open and
// the month really differs.
void TWorkersSeleryMainFrm::followHub()
{
    if (!m_hub || !Qry1().Active())
        return;
    const TPayrollMonth month = m_hub->payrollMonth();
    // Leaving the year box fires the signal even when the year is the same; without this check the
    // rows would be read again and the user's place in the grid lost.
    if (month.year == m_month.year && month.month == m_month.month)
        return;
    // A row still being edited is settled while m_month and the open rows are those of the old
    // month. Only then may the month change.
    Qry1().CheckBrowseMode();
    m_month = month;
    openMonth();
}

// The base form runs first and may set its own action; caFree is assigned after it so that it has
// the last word.
void TWorkersSeleryMainFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    action = caFree;
}

// --- the row's arithmetic and its reactions ---------------------------------------------------

void TWorkersSeleryMainFrm::CalcTotal()
{
    TTvADODataSet& rows = Qry1();
    // With the switch on, 160 hours at 30, 10 extra at 40, 4 second-rate extra at 50, bonuses of
    // 200 and an extra bonus of 100 give 4800 + 400 + 200 + 200 + 100 = 5700. Advances are not
    // taken off here. With the switch off the total is written as 0, so callers must check or set
    // it first.
    double total = 0;
    if (Recalculate)
        total = number(rows, u"RegularHoursForCalc"_s) * number(rows, u"PricePerRegularHour"_s)
                + number(rows, u"ExtraHours"_s) * number(rows, u"PricePerExtraHours"_s)
                + number(rows, u"ExtraHours2"_s) * number(rows, u"PricePerExtraHours2"_s)
                + number(rows, u"Bonuses"_s) + number(rows, u"ExtraBonus"_s);
    setComputed(rows.FieldByName(u"TotalPayment"_s), total);
}

// Prices a row when its worker is chosen: the worker leads to a group, the group gives the three
// hour prices, and these replace what the row held. In bulk steps it returns at once, so the
// calculation's own prices stay.
void TWorkersSeleryMainFrm::Qry1WorkerCodeChange()
{
    if (!Recalculate)
        return;
    TTvADODataSet& rows = Qry1();
    const QVariant worker = rows.FieldByName(u"WorkerCode"_s).value();
    TTvADODataSet& workers = *m_data.WorkersQry;
    TTvADODataSet& groups = *m_data.WorkersGroupsQry;
    const QVariant group = workers.Lookup(u"Code"_s, worker, u"WorkersGroupCode"_s);
    const double bonus = workers.Lookup(u"Code"_s, worker, u"Bonus"_s).toDouble();
    const auto price = [&](const char16_t* field) {
        return groups.Lookup(u"Code"_s, group, QString::fromUtf16(field)).toDouble();
    };
    setComputed(rows.FieldByName(u"PricePerRegularHour"_s), price(u"HourPrice"));
    setComputed(rows.FieldByName(u"PricePerExtraHours"_s), price(u"ExtraHourPrice"));
    setComputed(rows.FieldByName(u"PricePerExtraHours2"_s), price(u"ExtraHourPrice2"));
    // A worker's bonus of 150 and a group bonus of 50 are stored as one amount, 200. An empty
    // lookup counts as 0.
    setComputed(rows.FieldByName(u"Bonuses"_s), bonus + price(u"GroupBonus"));
    // A worker with no advance in the month, or a closed advances set, gives 0 and not an empty
    // value, as the field is required.
    const QVariant advance = m_inAdvanceQry->Active() ? m_inAdvanceQry->Lookup(u"WorkerCode"_s, worker, u"InAdvance"_s)
                                                      : QVariant();
    setComputed(rows.FieldByName(u"InAdvancePayments"_s), advance.isNull() ? 0.0 : advance.toDouble());
}

// Bonuses and advances are the grower's own holding's: work paid by another holding has none.
void TWorkersSeleryMainFrm::Qry1VornNoChange(const TField& field)
{
    const int grower = MainFrm ? MainFrm->GrowerCode : 0;
    // An empty holding is treated as another holding and clears the amounts too. Unlike the
    // pricing handlers, this one does not look at Recalculate, so it also acts while a bulk step
    // fills a row.
    if (!field.isNull() && field.asInteger() == grower)
        return;
    TTvADODataSet& rows = Qry1();
    setComputed(rows.FieldByName(u"Bonuses"_s), 0.0);
    setComputed(rows.FieldByName(u"InAdvancePayments"_s), 0.0);
}

// Both holdings start as the grower's own, which Qry1VornNoChange lets pass without clearing
// bonuses and advances. The year and month come from m_month, the month of the loaded rows.
void TWorkersSeleryMainFrm::Qry1NewRecord()
{
    TTvADODataSet& rows = Qry1();
    const int grower = MainFrm ? MainFrm->GrowerCode : 0;
    rows.FieldByName(u"UserCode"_s).setValue(userCode());
    rows.FieldByName(u"Ayear"_s).setValue(m_month.year);
    rows.FieldByName(u"AMonth"_s).setValue(m_month.month);
    rows.FieldByName(u"ExtraBonus"_s).setValue(0.0);
    rows.FieldByName(u"VornNo"_s).setValue(grower);
    rows.FieldByName(u"VornPayingNo"_s).setValue(grower);
}

// Keeps the saved key before the user can change it. beforePost compares the worker with it, and
// writeRow sends the old holdings so that the update can find the row.
void TWorkersSeleryMainFrm::Qry1BeforeEdit()
{
    const TTvADODataSet& rows = Qry1();
    m_oldWorker = rows.FieldByName(u"WorkerCode"_s).value();
    m_oldVornNo = rows.FieldByName(u"VornNo"_s).value();
    m_oldVornPayingNo = rows.FieldByName(u"VornPayingNo"_s).value();
}

void TWorkersSeleryMainFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    TTvADODataSet& rows = Qry1();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // An empty grid is refused only while browsing; a first row that is just being inserted can
    // still pick its worker.
    if (!f || !rows.Active() || ReadOnlyUser || (rows.IsEmpty() && rows.State() == dsBrowse))
        return;
    if (f->fieldName() == u"LuWorker"_s)
        PickActiveWorker(connection(), dbGrid1(), *m_data.WorkersQry, kWorkersList, rows, u"WorkerCode"_s);
}

// --- the calculation from the time sheets and the advances ---------------------------------------

void TWorkersSeleryMainFrm::lblCalculateClick()
{
    if (ReadOnlyUser)
        return;
    TTvADODataSet& rows = Qry1();
    rows.CheckBrowseMode();
    // The message does not stop the calculation. Rows already there are left as they are, and only
    // missing combinations are added.
    if (!rows.IsEmpty())
        ShowMessage(LangText(kRowsExist));
    QSet<QString> present;
    {
        // The scan runs on a read-only clone, so the grid's current row does not move. The inner
        // block ends the clone before rows are appended.
        TTvADODataSet shown;
        shown.Clone(rows, ltReadOnly);
        for (shown.First(); !shown.Eof(); shown.Next())
            present.insert(rowKey(shown.FieldByName(u"WorkerCode"_s).value(), shown.FieldByName(u"VornNo"_s).value(),
                                  shown.FieldByName(u"VornPayingNo"_s).value()));
    }

    TTvADODataSet& workers = *m_data.WorkersQry;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The loop below moves the shared workers set; controls bound to it are held still meanwhile
    // and released by the guard on any exit.
    workers.DisableControls();
    auto restore = qScopeGuard([&] {
        QApplication::restoreOverrideCursor();
        workers.EnableControls();
    });
    const TMonthSums calculation(*m_data.GenQrySP, u"SP24calc_WorkersSelerysC;1"_s, m_month);
    TTvADODataSet& sums = calculation.list;
    // Declared after the calculation, so it is undone first: the switch is on again before the
    // list is closed and its parameters dropped.
    const SwitchOff off(Recalculate);
    sums.Open();
    for (sums.First(); !sums.Eof(); sums.Next()) {
        const QVariant worker = sums.FieldByName(u"WorkerCode"_s).value();
        const QVariant vornNo = sums.FieldByName(u"VornNo"_s).value();
        const QVariant payingNo = sums.FieldByName(u"VornPayingNo"_s).value();
        // If worker 7 already has a row for holdings 3 and 3, that result is skipped, but one for
        // holdings 3 and 5 is still added.
        if (present.contains(rowKey(worker, vornNo, payingNo)))
            continue;
        workers.Locate(u"Code"_s, worker);
        rows.Append();
        fillTotalAndPost(rows, [&] {
            const auto take = [&](const QString& field, const QString& sum) {
                // Goes through setComputed for every copied field because several of them, such as
                // the prices, are read-only to the user.
                setComputed(rows.FieldByName(field), sums.FieldByName(sum).value());
            };
            take(u"WorkerCode"_s, u"WorkerCode"_s);
            rows.FieldByName(u"UserCode"_s).setValue(userCode());
            rows.FieldByName(u"Ayear"_s).setValue(m_month.year);
            rows.FieldByName(u"AMonth"_s).setValue(m_month.month);
            take(u"RegularHours"_s, u"RegHours"_s);
            take(u"ExtraHours"_s, u"ExtraHours"_s);
            take(u"ExtraHours2"_s, u"ExtraHours2"_s);
            take(u"PricePerRegularHour"_s, u"HourPrice"_s);
            take(u"PricePerExtraHours"_s, u"ExtraHourPrice"_s);
            take(u"PricePerExtraHours2"_s, u"ExtraHourPrice2"_s);
            rows.FieldByName(u"ExtraBonus"_s).setValue(0.0);
            // The holdings must be set before the advances and bonuses below. Their change handler
            // clears both amounts when a holding is not the grower's, so in the other order it
            // could wipe values just filled in.
            take(u"VornNo"_s, u"VornNo"_s);
            take(u"VornPayingNo"_s, u"VornPayingNo"_s);
            // Own means the two holdings are equal. For a row with holdings 3 and 5, advances and
            // bonuses are both 0 even if the calculation returned amounts.
            const bool own = sameHolding(sums.FieldByName(u"VornNo"_s), sums.FieldByName(u"VornPayingNo"_s));
            setComputed(rows.FieldByName(u"InAdvancePayments"_s), own ? sums.FieldByName(u"InAdvance"_s).asFloat() : 0.0);
            setComputed(rows.FieldByName(u"Bonuses"_s),
                        own ? number(sums, u"WorkerBonus"_s) + number(sums, u"GroupBonus"_s) : 0.0);
            take(u"RegularHoursForCalc"_s, u"RegHoursForCalc"_s);
            take(u"DaysOff"_s, u"DaysOff"_s);
            take(u"SicknessDays"_s, u"SicknessDays"_s);
            take(u"OtherDays"_s, u"OtherDays"_s);
        });
        // The new key is remembered too, so a second result with the same worker and holdings does
        // not add a second row.
        present.insert(rowKey(worker, vornNo, payingNo));
    }
}

// Renews the advances of all the month's rows, including those that had none. The total is worked
// out again as well, from the hours, prices and bonuses now in the row.
void TWorkersSeleryMainFrm::lblRefreshAdvancesClick()
{
    if (ReadOnlyUser)
        return;
    TTvADODataSet& rows = Qry1();
    rows.CheckBrowseMode();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const TMonthSums calculation(*m_data.GenQrySP, u"SP24calc_Payments;1"_s, m_month);
    TTvADODataSet& payments = calculation.list;
    const SwitchOff off(Recalculate);
    payments.Open();
    // One amount is kept for each worker; if the procedure returns a worker twice, the later
    // amount replaces the earlier one instead of being added.
    QHash<int, double> advances;
    for (payments.First(); !payments.Eof(); payments.Next())
        advances.insert(payments.FieldByName(u"WorkerCode"_s).asInteger(), number(payments, u"InAdvance"_s));

    // By bookmark: a row that moves in a sorted grid is still visited once.
    std::vector<TBookmark> marks;
    for (rows.First(); !rows.Eof(); rows.Next())
        marks.push_back(rows.GetBookmark());
    for (const TBookmark mark : marks) {
        rows.GotoBookmark(mark);
        const int worker = rows.FieldByName(u"WorkerCode"_s).asInteger();
        const bool own = sameHolding(rows.FieldByName(u"VornNo"_s), rows.FieldByName(u"VornPayingNo"_s));
        // Edit comes before the fill so that Qry1BeforeEdit stores this row's worker and holdings,
        // which the update needs.
        rows.Edit();
        fillTotalAndPost(rows, [&] {
            // With 1200 paid to worker 7, the row for holdings 3 and 3 gets 1200 and the row for 3
            // and 5 gets 0. A worker missing from the payments also gets 0, which removes an
            // advance that no longer exists.
            setComputed(rows.FieldByName(u"InAdvancePayments"_s), own ? advances.value(worker, 0.0) : 0.0);
        });
    }
}

// The row just appended or put in edit: filled, totalled by the rules and written; a failure
// anywhere drops it. The rules are off again after, as the caller keeps them.
void TWorkersSeleryMainFrm::fillTotalAndPost(TTvADODataSet& rows, const std::function<void()>& fill)
{
    try {
        fill();
        // CalcTotal needs the switch on, or it would store 0. It is on only for this call, after
        // all the fields are filled, so the total is computed once from the complete row.
        Recalculate = true;
        CalcTotal();
        Recalculate = false;
        rows.Post();
    } catch (...) {
        // The failure may have come while the switch was on, so it is turned off here too. The
        // rethrow ends the caller's loop; rows posted before this one stay written.
        Recalculate = false;
        rows.Cancel();
        throw;
    }
}

// --- writes -----------------------------------------------------------------------------------

bool TWorkersSeleryMainFrm::beforePost(TTvADODataSet& rows)
{
    // The base form's checks come first and can refuse the row. Changing a holding of a saved row
    // is allowed, unlike changing its worker, because the update is given the old holdings.
    if (!TTvBasicGridFrm::beforePost(rows))
        return false;
    // The update finds the row by its worker: another worker is another row.
    if (rows.State() == dsEdit && rows.FieldByName(u"WorkerCode"_s).value() != m_oldWorker)
        throw TDbError(LangText(kWorkerOfSavedRow));
    return true;
}

// Insert and update share this one list of values; they differ in the procedure, the old holdings
// and the name of one parameter. LeftToPay and the worker's name are not sent, being derived from
// other values.
void TWorkersSeleryMainFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    // The row stays in its month, whatever month the hub shows now.
    TRowWriter writer(connection(), inserting ? u"SP24i_workersSelerys;1"_s : u"SP24u_workersSelerys;1"_s, rows);
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PWorker"_s, u"WorkerCode"_s, ftInteger)
        .field(u"@PYear"_s, u"Ayear"_s, ftInteger)
        .field(u"@PMonth"_s, u"AMonth"_s, ftInteger)
        .field(u"@PRegularHours"_s, u"RegularHours"_s, ftFloat)
        .field(u"@PPricePerRegularHour"_s, u"PricePerRegularHour"_s, ftFloat)
        .field(u"@PExtraHours"_s, u"ExtraHours"_s, ftFloat)
        .field(u"@PPricePerExtraHours"_s, u"PricePerExtraHours"_s, ftFloat)
        .field(u"@PBonuses"_s, u"Bonuses"_s, ftFloat)
        .field(u"@PExtraBonus"_s, u"ExtraBonus"_s, ftFloat)
        .field(u"@PTotalPayment"_s, u"TotalPayment"_s, ftFloat)
        .field(u"@PInAdvancePayments"_s, u"InAdvancePayments"_s, ftFloat)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, 50)
        .field(u"@PVornNo"_s, u"VornNo"_s, ftInteger);
    // If the user changes the paying holding from 3 to 5, the update gets 5 as the new value and 3
    // as the old one. A new row has no earlier key, so an insert sends neither old value.
    if (!inserting)
        writer.value(u"@POldVornNo"_s, ftInteger, m_oldVornNo);
    writer.field(u"@PVornPayingNo"_s, u"VornPayingNo"_s, ftInteger);
    if (!inserting)
        writer.value(u"@POldVornPayingNo"_s, ftInteger, m_oldVornPayingNo);
    writer.field(u"@PExtraHours2"_s, u"ExtraHours2"_s, ftFloat)
        .field(u"@PPricePerExtraHours2"_s, u"PricePerExtraHours2"_s, ftFloat)
        .field(u"@PRegularHoursForCalc"_s, u"RegularHoursForCalc"_s, ftFloat)
        .field(inserting ? u"@PDaysOff"_s : u"@PDaysOffDays"_s, u"DaysOff"_s, ftFloat)
        .field(u"@PSicknessDays"_s, u"SicknessDays"_s, ftFloat)
        .field(u"@POtherDays"_s, u"OtherDays"_s, ftFloat)
        .refusal();
    writer.exec();
}

// Needs the full key: a worker can have several rows in one month, and without both holdings the
// procedure could not tell them apart.
void TWorkersSeleryMainFrm::removeRow(TTvADODataSet& rows)
{
    TRowWriter writer(connection(), u"SP24d_workersSelerys;1"_s, rows);
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PWorker"_s, u"WorkerCode"_s, ftInteger)
        .field(u"@PYear"_s, u"Ayear"_s, ftInteger)
        .field(u"@PMonth"_s, u"AMonth"_s, ftInteger)
        .field(u"@PVornNo"_s, u"VornNo"_s, ftInteger)
        .field(u"@PVornPayingNo"_s, u"VornPayingNo"_s, ftInteger)
        .refusal();
    writer.exec();
}
