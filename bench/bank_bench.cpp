// The bank diary on a large account: 50,000 lines of one account over five years (VORN_BENCH_LINES
// sets another number), read through the diary screen: every line from the first value date and
// one month's, each read and painted with the payers' and methods' names, the end of the list
// painted, and a line written.
#include "benchgrower.h"
#include "staff_finance/bank/bankdiaryfrm.h"
#include "staff_finance/register.h"


#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
constexpr int kUser = 5;
constexpr int kSeason = 2026;
const int kLines = qEnvironmentVariableIntValue("VORN_BENCH_LINES") > 0
    ? qEnvironmentVariableIntValue("VORN_BENCH_LINES") : 50000;
const QDate kFirstDay(2021, 1, 1);

using Account = BenchScreenGrower<TBankDiaryFrm>;
Account* account = nullptr;

void generate()
{
    account = new Account(kUser, kSeason);
    // 200 suppliers and 200 clients; the lines spread over five years from the first day, payments
    // to the suppliers and receipts from the clients in turn.
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
        INSERT INTO Suppliers (UserCode, UserSerial, Name, Active) SELECT %1, 100 + i, 'ספק ' || i, 1 FROM n)"_s
                 .arg(kUser));
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
        INSERT INTO Clients (UserCode, UserSerial, Name, Active) SELECT %1, 100 + i, 'לקוח ' || i, 1 FROM n)"_s
                 .arg(kUser));
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
        INSERT INTO BankDiary (UserCode, UserSerial, AccountCode, TotMoney, PaymentSourceCode, SupplierCode,
            PaymentSubjectCode, PaymentSubject, InvoiceNo, PaymentMethodCode, Certificate, ADate, ValueDate, Payed)
        SELECT %2, 1000 + i, 1, CASE WHEN i % 2 = 0 THEN -(10 + i % 900) ELSE 10 + i % 700 END, 1 + i % 2,
               100 + 1 + i % 200, 0, 'תנועה ' || i, CAST(5000 + i AS TEXT), 1 + i % 5, CAST(80000 + i AS TEXT),
               date('%3', '+' || (i * 1825 / %1) || ' days') || ' 00:00:00',
               date('%3', '+' || (i * 1825 / %1 + 3) || ' days') || ' 00:00:00', i % 3 = 0
        FROM n)"_s.arg(kLines).arg(kUser).arg(kFirstDay.toString(Qt::ISODate)));
    account->logIn();
    registerStaffFinanceScreens(ScreenRegistry::instance());
    account->showScreen(u"TBankDiaryFrm"_s);
}

// The diary from the first value date (every line) or from a month before the last (state 1),
// read on a change of the date and painted.
void BM_ReadFromDate(benchmark::State& state)
{
    QDateEdit& date = *account->screen->cmbDate();
    QTableView& grid = *account->screen->dbGrid1();
    const QDate from = state.range(0) == 0 ? kFirstDay : kFirstDay.addDays(1825 - 30);
    for (auto _ : state) {
        state.PauseTiming();
        date.setDate(from.addDays(-1));
        state.ResumeTiming();
        date.setDate(from);
        benchmark::DoNotOptimize(grid.viewport()->grab());
    }
    state.counters["rows"] = account->screen->DS1()->RecordCount();
}

// The end of every line painted: the whole list read, the names looked up for the rows shown.
void BM_PaintTheEnd(benchmark::State& state)
{
    account->screen->cmbDate()->setDate(kFirstDay.addDays(-2));
    account->screen->cmbDate()->setDate(kFirstDay);
    TTvADODataSet& lines = *account->screen->DS1();
    QTableView& grid = *account->screen->dbGrid1();
    for (auto _ : state) {
        lines.Last();
        benchmark::DoNotOptimize(grid.viewport()->grab());
        state.PauseTiming();
        lines.First();
        state.ResumeTiming();
    }
}

// A line added and written among every line.
void BM_AddALine(benchmark::State& state)
{
    TTvADODataSet& lines = *account->screen->DS1();
    for (auto _ : state) {
        account->screen->btnAdd()->click();
        lines.FieldByName(u"TotMoney"_s).setValue(120.0);
        lines.FieldByName(u"SupplierCode"_s).setValue(101);
        lines.FieldByName(u"ValueDate"_s).setValue(kFirstDay.addDays(1900).startOfDay());
        lines.Post();
    }
}

} // namespace

BENCHMARK(BM_ReadFromDate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaintTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddALine)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv);
    std::printf("Generating an account of %d bank diary lines...\n", kLines);
    generate();
    SummaryReporter& reporter = program.run();
    std::printf("\nSummary over %d lines of one account\n", kLines);
    std::printf("  every line read and painted      %8.1f ms\n", reporter.ms["BM_ReadFromDate/0/iterations:3"]);
    std::printf("  the last month read and painted  %8.1f ms   (aim: under 100)\n",
                reporter.ms["BM_ReadFromDate/1/iterations:3"]);
    std::printf("  the end of the list painted      %8.1f ms\n", reporter.ms["BM_PaintTheEnd/iterations:3"]);
    std::printf("  a line added and written         %8.1f ms\n", reporter.ms["BM_AddALine/iterations:5"]);
    delete account->screen;
    delete account;
    return 0;
}
