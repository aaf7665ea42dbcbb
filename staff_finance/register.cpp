#include "register.h"
#include "bank/bankaccountfrm.h"
#include "bank/bankdiaryfrm.h"
#include "bank/bankdiaryfrominvoicefrm.h"
#include "budget/budgetclausesperuserfrm.h"
#include "budget/invoicesubjectsfrm.h"
#include "clients/clientsfrm.h"
#include "expenses/expensesfrm.h"
#include "expenses/invoicedividefrm.h"
#include "expenses/tam1frm.h"
#include "invoices/invoiceasist1frm.h"
#include "invoices/invoicefrm.h"
#include "payroll/workersdaysofffrm.h"
#include "payroll/workershoursroundfrm.h"
#include "payroll/workerspaymentsfrm.h"
#include "payroll/workerstimesheetfrm.h"
#include "payroll/workersseleryfrm.h"
#include "payroll/workersselerymainfrm.h"
#include "payroll/workersseleryrfrm.h"
#include "payroll/workersseleryshortrfrm.h"
#include "purchases/productsinvoicefrm.h"
#include "suppliers/suppliersfrm.h"
#include "taxexport/exportdatarfrm.h"
#include "taxexport/itconfirmdatafrm.h"
#include "taxexport/openformat.h"
#include "workers/addclassfrm.h"
#include "workers/workersclassesfrm.h"
#include "workers/workersfrm.h"
#include "workers/workersgroupsfrm.h"
#include "workers/workerspowerfrm.h"

#include "framework/data/dm.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/rangefrm.h"

using namespace Qt::StringLiterals;

namespace {
// The payroll screens stand on the hub's month: made without one, they get a hub of their own.
TWorkersSeleryFrm& salaryHub(QWidget* parent)
{
    return WorkersSeleryFrm ? *WorkersSeleryFrm : *new TWorkersSeleryFrm(*Data, QDate::currentDate(), parent);
}
} // namespace

void registerStaffFinanceScreens(ScreenRegistry& registry)
{
    // The screens work on the data module's shared lists, so they take the module itself.
    registry.registerScreen(u"TClientsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        if (ClientsFrm)
            return ClientsFrm;
        // Made ready at once: the delivery note adds a marketer's client without showing it.
        auto* screen = new TClientsFrm(*Data, parent);
        screen->ensureCreated();
        return screen;
    });
    registry.registerScreen(u"TSuppliersFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return SuppliersFrm ? SuppliersFrm : new TSuppliersFrm(*Data, parent);
    });
    registry.registerScreen(u"TInvoiceSubjectsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return InvoiceSubjectsFrm ? InvoiceSubjectsFrm : new TInvoiceSubjectsFrm(*Data, parent);
    });
    registry.registerScreen(u"TBudgetClausesPerUserFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return BudgetClausesPerUserFrm ? BudgetClausesPerUserFrm : new TBudgetClausesPerUserFrm(*Data, parent);
    });
    registry.registerScreen(u"TWorkersFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return WorkersFrm ? WorkersFrm : new TWorkersFrm(*Data, parent);
    });
    registry.registerScreen(u"TWorkersGroupsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return WorkersGroupsFrm ? WorkersGroupsFrm : new TWorkersGroupsFrm(*Data, parent);
    });
    registry.registerScreen(u"TWorkersClassesFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return WorkersClassesFrm ? WorkersClassesFrm : new TWorkersClassesFrm(*Data, parent);
    });
    registry.registerScreen(u"TAddClassFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return AddClassFrm ? AddClassFrm : new TAddClassFrm(*Data, parent);
    });
    registry.registerScreen(u"TWorkersSeleryFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return &salaryHub(parent);
    });
    registry.registerScreen(u"TWorkersDaysOffFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        TWorkersSeleryFrm& hub = salaryHub(parent);
        return WorkersDaysOffFrm ? WorkersDaysOffFrm : new TWorkersDaysOffFrm(*Data, hub, &hub);
    });
    registry.registerScreen(u"TWorkersHoursRoundFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        TWorkersSeleryFrm& hub = salaryHub(parent);
        return WorkersHoursRoundFrm ? WorkersHoursRoundFrm : new TWorkersHoursRoundFrm(*Data, hub, &hub);
    });
    registry.registerScreen(u"TWorkersPaymentsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        TWorkersSeleryFrm& hub = salaryHub(parent);
        return WorkersPaymentsFrm ? WorkersPaymentsFrm : new TWorkersPaymentsFrm(*Data, hub, &hub);
    });
    registry.registerScreen(u"TWorkersTimeSheetFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        TWorkersSeleryFrm& hub = salaryHub(parent);
        hub.ensureCreated();   // the sheet is of the hub's current worker
        return WorkersTimeSheetFrm ? WorkersTimeSheetFrm : new TWorkersTimeSheetFrm(*Data, hub, &hub);
    });
    registry.registerScreen(u"TWorkersSeleryMainFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        TWorkersSeleryFrm& hub = salaryHub(parent);
        return WorkersSeleryMainFrm ? WorkersSeleryMainFrm : new TWorkersSeleryMainFrm(*Data, hub, &hub);
    });
    // The salary statements as the hub prints them for the whole month: detailed, and the totals.
    registry.registerScreen(u"TWorkersSeleryRFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        TWorkersSeleryFrm& hub = salaryHub(parent);
        auto* report = WorkersSeleryRFrm ? WorkersSeleryRFrm : new TWorkersSeleryRFrm(EnsureRangeFrm(), &hub);
        report->SetReportType(1);
        report->OpenMonth(*Data->Conn1, FormHelpers::userCode(), hub.payrollMonth(), QString());
        return report;
    });
    registry.registerScreen(u"TWorkersSeleryShortRFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        TWorkersSeleryFrm& hub = salaryHub(parent);
        auto* report = WorkersSeleryShortRFrm ? WorkersSeleryShortRFrm : new TWorkersSeleryShortRFrm(EnsureRangeFrm(), &hub);
        report->OpenMonth(*Data->Conn1, FormHelpers::userCode(), hub.payrollMonth());
        return report;
    });
    registry.registerScreen(u"TBankAccountFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return BankAccountFrm ? BankAccountFrm : new TBankAccountFrm(*Data, parent);
    });
    registry.registerScreen(u"TBankDiaryFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return BankDiaryFrm ? BankDiaryFrm : new TBankDiaryFrm(*Data, parent);
    });
    // The invoice window and the flower window are each made anew when their own instance is
    // gone; the opener names the flower window and sets each one's card type.
    registry.registerScreen(u"TInvoiceFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return new TInvoiceFrm(*Data, parent);
    });
    // The prices of a document per product: a new screen for each document, shown modally by
    // its opener (Source 1 an invoice, 2 a delivery note; QryType 1 per product, 2 per note and
    // product; Serial the document's key).
    registry.registerScreenWithArgs(
        u"TInvoiceAsist1Frm"_s, [](TTvADOConnection&, const QVariantMap& args, QWidget* parent) -> QWidget* {
            return TInvoiceAsist1Frm::CreateForDocument(parent, args.value(u"Source"_s, 1).toInt(),
                                                        args.value(u"QryType"_s, 1).toInt(),
                                                        args.value(u"Serial"_s, 0).toInt());
        });
    // The payments of an invoice: its opener sets the source and reads the invoice's lines.
    registry.registerScreen(u"TBankDiaryFromInvoiceFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return BankDiaryFromInvoiceFrm ? BankDiaryFromInvoiceFrm : new TBankDiaryFromInvoiceFrm(*Data, parent);
    });
    // The division of a cost among plots, one at a time: a maintenance action (ExpenseType 6), a
    // supplier invoice (7) or a manual expense (8, ExpenseSerial 0 for a new one), with the total
    // to divide (Amount), the date of new rows (ADate), the source's owner (ExpenseSource) and
    // the expenses list's mode (FromExpensesList, with its season in SeasonCode).
    registry.registerScreenWithArgs(
        u"TInvoiceDivideFrm"_s, [](TTvADOConnection&, const QVariantMap& args, QWidget* parent) -> QWidget* {
            if (InvoiceDivideFrm)
                return InvoiceDivideFrm;
            return TInvoiceDivideFrm::CreateForExpense(
                parent, args.value(u"ExpenseType"_s, TInvoiceDivideFrm::kManualExpense).toInt(),
                args.value(u"ExpenseSerial"_s, 0).toInt(), args.value(u"Amount"_s, 0.0).toDouble(),
                args.value(u"ADate"_s, QDate::currentDate()).toDate(), args.value(u"ExpenseSource"_s, 0).toInt(),
                args.value(u"FromExpensesList"_s, true).toBool(), args.value(u"SeasonCode"_s, 0).toInt());
        });
    // The expenses diary and the price update of the diaries.
    registry.registerScreen(u"TExpensesFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return ExpensesFrm ? ExpensesFrm : new TExpensesFrm(*Data, parent);
    });
    registry.registerScreen(u"TTam1Frm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return Tam1Frm ? Tam1Frm : new TTam1Frm(*Data, parent);
    });
    registry.registerScreen(u"TProductsInvoiceFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return ProductsInvoiceFrm ? ProductsInvoiceFrm : new TProductsInvoiceFrm(*Data, parent);
    });
    registry.registerScreen(u"TWorkersPowerFrm"_s, [](TTvADOConnection& connection, QWidget* parent) -> QWidget* {
        return WorkersPowerFrm ? WorkersPowerFrm : new TWorkersPowerFrm(connection, parent);
    });
    // The export tab's run and its two reports: the confirmation made anew for each print, the
    // summary kept and read again by its opener.
    openFormatRun() = &JvXPButton1Click;
    registry.registerScreen(u"TExportDataRFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return new TExportDataRFrm(*Data, parent);
    });
    registry.registerScreen(u"TITConfirmDataFrm"_s, [](TTvADOConnection& connection, QWidget* parent) -> QWidget* {
        return ITConfirmDataFrm ? ITConfirmDataFrm : new TITConfirmDataFrm(connection, parent);
    });
}
