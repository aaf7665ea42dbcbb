// Produce invoices on a large account: 20,000 invoices of 200 clients over five years, three lines
// each (VORN_BENCH_INVOICES sets another number), read through the invoice window: a month's
// list on a change of the month box, a year's search and a product's over every year, and the
// lines of another invoice when the user moves to it.
#include "benchgrower.h"
#include "staff_finance/invoices/invoicefrm.h"
#include "staff_finance/register.h"

#include "framework/pickers/rangefrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QTableView>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
constexpr int kUser = 5;
constexpr int kSeason = 2026;
const int kInvoices = qEnvironmentVariableIntValue("VORN_BENCH_INVOICES") > 0
    ? qEnvironmentVariableIntValue("VORN_BENCH_INVOICES") : 20000;
const QDate kFirstDay(2021, 1, 1);

using Account = BenchScreenGrower<TInvoiceFrm>;
Account* account = nullptr;

void generate()
{
    account = new Account(kUser, kSeason);
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
        INSERT INTO Clients (UserCode, UserSerial, Name, MarketerCode, Active) SELECT %1, 100 + i, 'לקוח ' || i, 104, 1
        FROM n)"_s.arg(kUser));
    // One in ten is flowers; the invoices spread over five years from the first day.
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
        INSERT INTO InvoiceH (UserCode, UserSerial, InvoiceNo, ClientCode, ADate, ValueDate, Ayear, Total, TotalPacks,
            Discount, VAT, Tax, NetPayment, PaymentMethodCode, PaymentsNo, AccountSerial, CardType, CoinCode, Rate)
        SELECT %2, 1000 + i, 10000 + i, 101 + i % 200, date('%3', '+' || (i * 1825 / %1) || ' days') || ' 00:00:00',
               date('%3', '+' || (i * 1825 / %1 + 30) || ' days') || ' 00:00:00',
               CAST(strftime('%Y', '%3', '+' || (i * 1825 / %1) || ' days') AS INTEGER), 3000, 100, 0, 0, 0, 2900, 3,
               1, 1, CASE WHEN i % 10 = 0 THEN 2 ELSE 1 END, 1, 1
        FROM n)"_s.arg(kInvoices).arg(kUser).arg(kFirstDay.toString(Qt::ISODate)));
    adminSql(uR"(INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendSerial, SendNo, SendDate, ADate, ProductCode,
            Amount, Weight, BrutoPrice, DiscountPercent, DiscountValue, Price, Total, Net)
        SELECT h.UserCode, (h.UserSerial - 1000) * 3 + l.k, h.UserSerial, 0, 500 + l.k, h.ADate, h.ADate, l.k, 100,
               500, 2, 0, 0, 2, 1000, 0
        FROM InvoiceH h, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) l
        WHERE h.UserCode = %1)"_s.arg(kUser));
    account->logIn();
    registerStaffFinanceScreens(ScreenRegistry::instance());
    account->showScreen(u"TInvoiceFrm"_s);
}

// A month of the last year read on a change of the month box, its first invoice's lines too.
void BM_OpenMonth(benchmark::State& state)
{
    QDateEdit& month = *account->screen->DateRange();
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

// The search: a year's dates (state 0) or a product over every year (state 1).
void BM_Search(benchmark::State& state)
{
    TInvoiceFrm& frm = *account->screen;
    TRangeFrm& range = EnsureRangeFrm();
    const bool byProduct = state.range(0) == 1;
    account->questions.dialogHandler = [&](QDialog&) {
        range.ChbDateRange()->setChecked(!byProduct);
        range.FromDate()->setDate(QDate(2024, 1, 1));
        range.ToDate()->setDate(QDate(2024, 12, 31));
        range.ClientsCodes.clear();
        range.MarketerProductsCodes = byProduct ? u"2"_s : QString();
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
    account->screen->DateRange()->setDate(kFirstDay.addDays(1825 - 40));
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
    std::printf("Generating an account of %d invoices...\n", kInvoices);
    generate();
    SummaryReporter& reporter = program.run();
    std::printf("\nSummary over %d invoices of one account\n", kInvoices);
    std::printf("  a month read and painted         %8.1f ms   (aim: under 100)\n",
                reporter.ms["BM_OpenMonth/iterations:5"]);
    std::printf("  a year's search                  %8.1f ms   (aim: under 100)\n",
                reporter.ms["BM_Search/0/iterations:3"]);
    std::printf("  a product's search, every year   %8.1f ms\n", reporter.ms["BM_Search/1/iterations:3"]);
    std::printf("  the next invoice and its lines   %8.1f ms\n", reporter.ms["BM_NextInvoice/iterations:20"]);
    delete account->screen;
    delete account;
    return 0;
}
