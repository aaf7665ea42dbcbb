// Supplier invoices on a large account: 12,000 invoices of 100 suppliers over five years (a year's
// worth of them in the last), each settling two order lines and paid in three bank-diary payments
// (VORN_BENCH_SUPPLIER_INVOICES sets another number), read through the supplier-invoices screen: a
// month on a change of the month box, a year's search, and the lines of the next invoice.
#include "benchgrower.h"
#include "staff_finance/purchases/productsinvoicefrm.h"
#include "staff_finance/register.h"

#include "framework/pickers/rangefrm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
constexpr int kUser = 5;
constexpr int kSeason = 2026;
const int kInvoices = qEnvironmentVariableIntValue("VORN_BENCH_SUPPLIER_INVOICES") > 0
    ? qEnvironmentVariableIntValue("VORN_BENCH_SUPPLIER_INVOICES") : 12000;
const QDate kFirstDay(2021, 1, 1);

using Account = BenchScreenGrower<TProductsInvoiceFrm>;
Account* account = nullptr;

void generate()
{
    account = new Account(kUser, kSeason);
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)
        INSERT INTO Suppliers (UserCode, UserSerial, Name, Active) SELECT %1, 100 + i, 'ספק ' || i, 1 FROM n;
        INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name) VALUES (%1, 900, 1, 'דשן');
        INSERT INTO BankAccounts (UserCode, UserSerial, AccountNo, Name) VALUES (%1, 900, '900', 'ספקים'))"_s
                 .arg(kUser));
    // An order per invoice, of its supplier, with two lines the invoice settles (keys above the demo's).
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
        INSERT INTO ProductsInvoiceH (UserCode, UserSerial, InvoiceNo, SupplierCode, ADate, ValueDate, AYear, AMonth,
            NetPayment, Vat, TotMoney, PaymentMethodCode, PaymentsNo, FirstPaymentSum, NextPaymentSum, AccountSerial,
            Mishki, VATReport, PrecentFromVat, Remarks, InvoiceSubjectCode)
        SELECT %2, i, 'S-' || i, 101 + i % 100, d, date(d, '+30 days') || ' 00:00:00',
               CAST(strftime('%Y', d) AS INTEGER), CAST(strftime('%m', d) AS INTEGER), 1000, 180, 1180, 3, 3,
               393.32, 393.34, 900, 1, 0, 100, 'תשומות', 0
        FROM (SELECT i, date('%3', '+' || (i * 1825 / %1) || ' days') || ' 00:00:00' AS d FROM n);
        INSERT INTO ProductsOrdersH (UserCode, UserSerial, ADate, SupplierCode)
        SELECT UserCode, 100000 + UserSerial, ADate, SupplierCode FROM ProductsInvoiceH WHERE UserCode = %2;
        INSERT INTO ProductsOrdersD (UserCode, UserSerial, MasterSerial, ProductCode, OrderAmount, OrderDate,
            SupplyAmount, SupplyDate, InvoiceSerial)
        SELECT h.UserCode, 1000000 + h.UserSerial * 2 + l.k, 100000 + h.UserSerial, 900, 10, h.ADate, 10, h.ADate,
               h.UserSerial
        FROM ProductsInvoiceH h, (SELECT 0 AS k UNION ALL SELECT 1) l WHERE h.UserCode = %2;
        INSERT INTO BankDiary (UserCode, UserSerial, AccountCode, TotMoney, PaymentSourceCode, SupplierCode,
            InvoiceSerial, PaymentMethodCode, ADate, ValueDate)
        SELECT h.UserCode, 100000 + h.UserSerial * 3 + p.k, 900, -393.33, 1, h.SupplierCode, h.UserSerial, 3, h.ADate,
               date(h.ValueDate, '+' || p.k || ' months') || ' 00:00:00'
        FROM ProductsInvoiceH h, (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2) p WHERE h.UserCode = %2)"_s
                 .arg(kInvoices).arg(kUser).arg(kFirstDay.toString(Qt::ISODate)));
    account->logIn();
    registerStaffFinanceScreens(ScreenRegistry::instance());
    account->showScreen(u"TProductsInvoiceFrm"_s);
}

// A month of the last year read on a change of the month box, its first invoice's lines too.
void BM_OpenMonth(benchmark::State& state)
{
    QDateEdit& month = *account->screen->edtVATDate();
    QTableView& grid = *account->screen->DGrid();
    const QDate day = kFirstDay.addDays(1825 - 40);
    for (auto _ : state) {
        state.PauseTiming();
        month.setDate(day.addMonths(-1));
        state.ResumeTiming();
        month.setDate(day);
        benchmark::DoNotOptimize(grid.viewport()->grab());
    }
    state.counters["invoices"] = account->screen->HQry().RecordCount();
}

// A year's invoices of every supplier (state 0), or those not entered in the bank diary (1).
void BM_Search(benchmark::State& state)
{
    TProductsInvoiceFrm& frm = *account->screen;
    TRangeFrm& range = EnsureRangeFrm();
    const int option = int(state.range(0));
    account->questions.dialogHandler = [&](QDialog&) {
        range.FromDate()->setDate(QDate(2024, 1, 1));
        range.ToDate()->setDate(QDate(2024, 12, 31));
        range.SuppliersCodes.clear();
        range.edtShonot()->clear();
        range.CMBOpType()->setCurrentIndex(option);
        return int(QDialog::Accepted);
    };
    for (auto _ : state) {
        frm.BtnSearch()->click();   // down: searched
        state.PauseTiming();
        state.counters["invoices"] = frm.HQry().RecordCount();
        frm.BtnSearch()->click();   // up: the month again
        state.ResumeTiming();
    }
}

// The next invoice of the month: its lines read.
void BM_NextInvoice(benchmark::State& state)
{
    TTvADODataSet& headers = account->screen->HQry();
    account->screen->edtVATDate()->setDate(kFirstDay.addDays(1825 - 40));
    for (auto _ : state) {
        if (headers.Eof())
            headers.First();
        headers.Next();
    }
}

} // namespace

BENCHMARK(BM_OpenMonth)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Search)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NextInvoice)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv);
    std::printf("Generating an account of %d supplier invoices...\n", kInvoices);
    generate();
    SummaryReporter& reporter = program.run();
    std::printf("\nSummary over %d supplier invoices of one account\n", kInvoices);
    std::printf("  a month read and painted         %8.1f ms   (aim: under 100)\n",
                reporter.ms["BM_OpenMonth/iterations:5"]);
    std::printf("  a year's search                  %8.1f ms   (aim: under 100)\n",
                reporter.ms["BM_Search/0/iterations:3"]);
    std::printf("  a year's unentered invoices      %8.1f ms\n", reporter.ms["BM_Search/1/iterations:3"]);
    std::printf("  the next invoice and its lines   %8.1f ms\n", reporter.ms["BM_NextInvoice/iterations:20"]);
    delete account->screen;
    delete account;
    return 0;
}
