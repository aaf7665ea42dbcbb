/*
 * Shows one month's payments in a grid and sends each change to the server through stored
 * procedures. FormCreate opens the worker list and then the rows of the hub's month. Each post or
 * delete is followed by UpdateBatch, while writeRow and removeRow make the server calls. The bulk
 * entry appends and posts ordinary rows, one for each chosen worker, so it relies on the same
 * new-row defaults and the same writes as typing by hand.
 */
#include "workerspaymentsfrm.h"
#include "payrollicons.h"
#include "workersseleryfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/gridutils.h"
#include "framework/ui/questions.h"
#include "framework/utils/commalist.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// The open form or null; the hub reuses it while it is set.
TWorkersPaymentsFrm* WorkersPaymentsFrm = nullptr;

TWorkersPaymentsFrm::TWorkersPaymentsFrm(TData& data, TWorkersSeleryFrm& hub, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"WorkersPaymentsFrm"_s, parent), m_data(data), m_hub(&hub),
      m_lblBulkPayments(new QPushButton(payrollIcon(PayrollIcon::Advances), LangText(5297), this))
{
    WorkersPaymentsFrm = this;
    DestroyOnClose = true;
    resize(700, 460);
    setWindowTitle(LangText(5290) + hub.monthName() + u" - "_s + hub.yearText());

    TTvADODataSet& rows = Qry1();
    setListProcedure(u"SP23s_workersPayments;1"_s);
    // Batch locking keeps a posted row in the local copy until UpdateBatch, so the AfterPost and
    // AfterDelete handlers below are what carries a change to the server.
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // The zeros only hold the place: openMonth sets the real year and month before it opens the
    // rows.
    rows.addParam(u"@PYear"_s, ftInteger, pdInput, 0);
    rows.addParam(u"@PMonth"_s, ftInteger, pdInput, 0);
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    SetCaption(rows.addField(u"UserSerial"_s, ftInteger), 5291);
    SetCaption(rows.addField(u"WorkerCode"_s, ftInteger).setRequired(), 5292);
    rows.addField(u"AYear"_s, ftInteger).setRequired();
    rows.addField(u"AMonth"_s, ftInteger).setRequired();
    rows.addField(u"ADate"_s, ftDateTime).setRequired();
    rows.addField(u"TotMoney"_s, ftFloat).setRequired();
    rows.addField(u"Remarks"_s, ftWideString, 50);
    // WorkerCode is the value that is stored. Both names are looked up by it in the shared worker
    // list, which is why FormCreate opens that list first.
    rows.addLookupField(u"LuWorker"_s, ftWideString, 50, u"WorkerCode"_s, data.WorkersQry, u"Code"_s, u"Name"_s);
    rows.addLookupField(u"LuEngName"_s, ftWideString, 50, u"WorkerCode"_s, data.WorkersQry, u"Code"_s, u"EngName"_s)
        .setReadOnly(true);
    const struct {
        const char16_t* field;
        int tag;
        int width;
    } columns[] = {
        {u"LuWorker", 5292, 150}, {u"LuEngName", 5293, 150}, {u"ADate", 5294, 95},
        {u"TotMoney", 5295, 90}, {u"Remarks", 5265, 180},
    };
    // One table drives the field captions and the grid columns, in display order. Its names must
    // match the fields added above, because FieldByName looks them up.
    for (const auto& c : columns) {
        const QString name = QString::fromUtf16(c.field);
        SetCaption(rows.FieldByName(name), c.tag);
        TGridColumn& column = addColumn(name, c.tag).width(c.width);
        if (name == u"LuWorker"_s)
            column.picker();
        else if (name == u"ADate"_s)
            column.editMask(kDateEditMask);
        else if (name == u"TotMoney"_s)
            column.displayMask(u"#,##0.00"_s);
    }
    rows.OnNewRecord = [this](TDataSet& d) { Qry1NewRecord(d); };
    // Every change is written at once: the local copy holds nothing back.
    rows.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    rows.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };

    m_lblBulkPayments->setObjectName(u"lblBulkPayments"_s);
    m_lblBulkPayments->setIconSize(QSize(24, 24));
    m_lblBulkPayments->setFlat(true);
    // The bar comes from the base form, and insert positions exist only in a box layout. The
    // spacing takes index 2, which puts the button at 3.
    if (auto* top = qobject_cast<QHBoxLayout*>(findChild<QWidget*>(u"Panel1"_s)->layout())) {
        // By the navigator, at the reading start of the bar.
        top->insertSpacing(2, 12);
        top->insertWidget(3, m_lblBulkPayments);
    }
    connect(m_lblBulkPayments, &QPushButton::clicked, this,
            [this] { runGuarded([this] { lblBulkPaymentsClick(); }); });
}

TWorkersPaymentsFrm::~TWorkersPaymentsFrm()
{
    if (WorkersPaymentsFrm == this)
        WorkersPaymentsFrm = nullptr;
}

// --- creation and closing ---------------------------------------------------------------

void TWorkersPaymentsFrm::FormCreate()
{
    if (!m_data.WorkersQry->Active())
        m_data.WorkersQry->Open();
    // Comes after the worker list is open, for the name lookups, and before the base class
    // finishes the creation.
    openMonth();
    TTvBasicGridFrm::FormCreate();
}

void TWorkersPaymentsFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    action = caFree;
}

void TWorkersPaymentsFrm::openMonth()
{
    if (!m_hub)
        return;
    const TPayrollMonth month = m_hub->payrollMonth();
    TTvADODataSet& rows = Qry1();
    rows.ParamByName(u"@PUser"_s).setValue(userCode());
    rows.ParamByName(u"@PYear"_s).setValue(month.year);
    rows.ParamByName(u"@PMonth"_s).setValue(month.month);
    // New parameter values count only at the next open, so the rows are closed and opened again
    // after setting them.
    rows.Close();
    rows.Open();
}

// --- new rows and the grid's button -----------------------------------------------------

void TWorkersPaymentsFrm::Qry1NewRecord(TDataSet& rows)
{
    // Runs for a row typed in the grid and for each row of the bulk entry. The month is the hub's
    // at that moment, or a default TPayrollMonth once the hub is gone.
    const TPayrollMonth month = m_hub ? m_hub->payrollMonth() : TPayrollMonth();
    rows.FieldByName(u"UserCode"_s).setValue(userCode());
    rows.FieldByName(u"AYear"_s).setValue(month.year);
    rows.FieldByName(u"AMonth"_s).setValue(month.month);
}

void TWorkersPaymentsFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    TTvADODataSet& rows = Qry1();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // An empty list in browse state has no row to take a worker. A first row being inserted has
    // left browse state and passes.
    if (!f || !rows.Active() || ReadOnlyUser || (rows.IsEmpty() && rows.State() == dsBrowse))
        return;
    // The picker's choice goes into WorkerCode; LuWorker and LuEngName follow from it by lookup.
    if (f->fieldName() == u"LuWorker"_s) {
        PickActiveWorker(connection(), dbGrid1(), *m_data.WorkersQry, 5296, rows, u"WorkerCode"_s);
    }
}

// --- one sum for many workers -------------------------------------------------------------

void TWorkersPaymentsFrm::lblBulkPaymentsClick()
{
    if (!m_hub || ReadOnlyUser)
        return;
    m_hub->payrollMonth();   // a year that is not a number stops it here
    TRangeFrm& range = EnsureRangeFrm();
    // The shared dialog takes this screen's words for its rows, and gives them back after.
    const QString shonot = range.lblShonot()->text();
    const QString sum = range.lblSum()->text();
    const QString date = range.FromDateLbl()->text();
    // Runs on every way out, a cancelled dialog and a thrown error included, so the next screen
    // finds the dialog's own words.
    auto relabel = qScopeGuard([&] {
        range.lblShonot()->setText(shonot);
        range.lblSum()->setText(sum);
        range.FromDateLbl()->setText(date);
    });
    range.lblShonot()->setText(LangText(5298));
    range.lblSum()->setText(LangText(5299));
    range.FromDateLbl()->setText(LangText(5300));
    if (range.ShowModal({TRangeKind::StartDate, TRangeKind::Workers, TRangeKind::Shonot, TRangeKind::Sum}) != mrOk)
        return;
    // The sum is the same for every worker: a wrong one stops the entry before any is written.
    QVariant money;
    if (const QString text = range.edtSum()->text().trimmed(); !text.isEmpty()) {
        bool ok = false;
        money = text.toDouble(&ok);
        if (!ok)
            throw TDbError(LangText(5301).arg(text));
    }
    const QString codes = range.WorkersCodes;
    const QString remarks = range.edtShonot()->text();
    const QDateTime paid(range.FromDate()->date(), QTime(0, 0));

    TTvADODataSet& rows = Qry1();
    // A row still being edited is settled first, before the loop appends its own.
    rows.CheckBrowseMode();
    TTvADODataSet& shared = *m_data.WorkersQry;
    if (!shared.Active())
        shared.Open();
    // The clone has a cursor of its own, so walking through the workers does not move the shared
    // list that the other screens and the name lookups use.
    TTvADODataSet workers;
    workers.Clone(shared, ltReadOnly);
    for (workers.First(); !workers.Eof(); workers.Next()) {
        // No choice pays the workers working now, not the ones gone.
        const bool chosen = codes.isEmpty() ? workers.FieldByName(u"Active"_s).asBoolean()
                                            : IsInCommaList(workers.FieldByName(u"Code"_s).asString(), codes);
        if (!chosen)
            continue;
        // Append runs Qry1NewRecord, which fills the user, year and month; the four fields below
        // are the rest.
        rows.Append();
        try {
            rows.FieldByName(u"WorkerCode"_s).setValue(workers.FieldByName(u"Code"_s).value());
            rows.FieldByName(u"Remarks"_s).setValue(remarks);
            rows.FieldByName(u"ADate"_s).setValue(paid);
            rows.FieldByName(u"TotMoney"_s).setValue(money);
            rows.Post();
        } catch (...) {
            // Drops the half-filled row, and the rethrow ends the loop. If the second of three
            // workers fails, the first payment stays written and the third is not tried.
            rows.Cancel();
            throw;
        }
    }
}

// --- writes -----------------------------------------------------------------------------

void TWorkersPaymentsFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    // The serial must be in the row before writePayment, which sends UserSerial as @PSerial. An
    // update keeps the serial it has.
    if (inserting)
        m_data.GetNextUserSerial(rows, u"WorkersPayments"_s, u"UserSerial"_s);
    writePayment(inserting);
}

void TWorkersPaymentsFrm::removeRow(TTvADODataSet&)
{
    // The user code and the serial are all the procedure gets; worker and month are not sent.
    TTvADOStoredProc sp(connection(), u"SP23d_workersPayments;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PSerial"_s, ftInteger, pdInput, Qry1().FieldByName(u"UserSerial"_s).value());
    sp.ExecProc();
}

// An update leaves the payment in its month, whatever month the hub shows now.
void TWorkersPaymentsFrm::writePayment(bool inserting)
{
    TRowWriter writer(connection(), inserting ? u"SP23i_workersPayments;1"_s : u"SP23u_workersPayments;1"_s, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .fieldOrZero(u"@PSerial"_s, u"UserSerial"_s, ftInteger)
        .fieldOrZero(u"@PWorker"_s, u"WorkerCode"_s, ftInteger);
    // The insert procedure takes eight parameters and the update six, without these two.
    if (inserting)
        writer.fieldOrZero(u"@PYear"_s, u"AYear"_s, ftInteger).fieldOrZero(u"@PMonth"_s, u"AMonth"_s, ftInteger);
    writer.fieldOrZero(u"@PDate"_s, u"ADate"_s, ftDateTime)
        .fieldOrZero(u"@PTotMoney"_s, u"TotMoney"_s, ftFloat)
        .fieldOrZero(u"@PRemarks"_s, u"Remarks"_s, ftString, 50);
    writer.exec();
}
