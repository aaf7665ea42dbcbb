// The expenses diary on a large account: 100,000 expense rows of one season (VORN_BENCH_ROWS sets
// another number), 60 % the division's own (supplier invoices and manual expenses over the season's plots)
// and 40 % the cost shares of general activities; the diary opened over the whole season (its
// first rows shown, the rest still coming), and both lists read to the end, the rows painted with
// their names and the per-plot view with its groups.
#include "benchgrower.h"
#include "staff_finance/expenses/expensesfrm.h"
#include "staff_finance/register.h"

#include "framework/forms/groupinggrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
constexpr int kUser = 5;
constexpr int kSeason = 2026;
const int kRows = qEnvironmentVariableIntValue("VORN_BENCH_ROWS") > 0 ? qEnvironmentVariableIntValue("VORN_BENCH_ROWS")
                                                                       : 100000;

using Account = BenchScreenGrower<TExpensesFrm>;
Account* account = nullptr;

TExpensesFrm& openDiary();

void generate()
{
    account = new Account(kUser, kSeason);
    const int own = kRows * 6 / 10;
    const int shares = kRows - own;
    // The season's plots in turn, by their place in the list.
    adminSql(uR"(CREATE TABLE BenchPlots AS
        SELECT row_number() OVER (ORDER BY Code) - 1 AS N, Code FROM Fields WHERE UserCode = %1 AND AYear = %2)"_s
                 .arg(kUser).arg(kSeason));
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
        INSERT INTO Expenses (UserCode, UserSerial, SeasonCode, FieldCode, "Date", ExpenseType, ExpenseSerial,
            ExpenseSource, Amount, Price, "Sum", Description)
        SELECT %2, 100000 + i, %3, (SELECT Code FROM BenchPlots WHERE N = i % (SELECT count(*) FROM BenchPlots)), date('%3-01-01', '+' || (i * 364 / %1) || ' days') || ' 00:00:00',
               CASE WHEN i % 3 = 0 THEN 8 ELSE 7 END, 1 + i / 5, 0, 1, 10 + i % 500, 10 + i % 500, 'הוצאה ' || i
        FROM n)"_s.arg(own).arg(kUser).arg(kSeason));
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
        INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate, ProductsCost)
        SELECT %2, 500000 + i, 1, 1 + i % 5, date('%3-01-01', '+' || (i * 364 / %1) || ' days') || ' 00:00:00', 40
        FROM n)"_s.arg(shares).arg(kUser).arg(kSeason));
    adminSql(uR"(INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime)
        SELECT UserCode, FK, FK, 1, (SELECT Code FROM BenchPlots WHERE N = FK % (SELECT count(*) FROM BenchPlots)), '1899-12-30 07:00:00', '1899-12-30 09:00:00'
        FROM Activities WHERE UserCode = %1 AND FK > 500000)"_s.arg(kUser));
    adminSql(uR"(INSERT INTO ActivityExpenses (UserCode, UserSerial, FK, Amount)
        SELECT UserCode, FK, FK, 40 FROM Activities WHERE UserCode = %1 AND FK > 500000)"_s.arg(kUser));
    adminSql(u"DROP TABLE BenchPlots"_s);
    RegWriteString(RegRoot::CurrentUser, userKey(kUser), u"ExpensesFromDate"_s, u"01/01/2026"_s);
    RegWriteString(RegRoot::CurrentUser, userKey(kUser), u"ExpensesToDate"_s, u"31/12/2026"_s);
    account->logIn();
    registerStaffFinanceScreens(ScreenRegistry::instance());
    // A grower who used the diary before: both views' layouts stored.
    TExpensesFrm& used = openDiary();
    used.Pages()->setCurrentIndex(0);
    used.Qry1().fetchAll();
    used.Qry2().fetchAll();
    used.Pages()->setCurrentIndex(1);
    delete &used;
}

// The diary as its command opens it, shown.
TExpensesFrm& openDiary()
{
    auto& frm = *qobject_cast<TExpensesFrm*>(ScreenRegistry::instance().single(u"TExpensesFrm"_s, *Data->Conn1));
    frm.resize(1300, 700);
    frm.show();
    return frm;
}

// The diary kept open over the benchmarks that read its lists again.
TExpensesFrm& keptDiary()
{
    if (!account->screen)
        account->screen = &openDiary();
    return *account->screen;
}

// The diary opened on its per-plot tab and painted, as the command opens it, with the event
// loop's first turn (the window's activation); its lists' first rows are in, the rest come on
// the event loop.
void BM_Open(benchmark::State& state)
{
    for (auto _ : state) {
        TExpensesFrm& frm = openDiary();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(frm.DGrid2()->view()->viewport()->grab());
        state.PauseTiming();
        delete &frm;
        state.ResumeTiming();
    }
}

// Right after the opening, the rows tab chosen and painted.
void BM_OpenRowsTab(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TExpensesFrm& frm = openDiary();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        frm.Pages()->setCurrentIndex(0);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(frm.DGridDBTableView1()->viewport()->grab());
        state.PauseTiming();
        delete &frm;
        state.ResumeTiming();
    }
}

// Both lists read again over the season (the refresh) to their last row, and the visible tab
// painted: 0 the rows, 1 the per-plot view with its groups and footers.
void BM_ReadBothLists(benchmark::State& state)
{
    TExpensesFrm& frm = keptDiary();
    frm.Pages()->setCurrentIndex(int(state.range(0)));
    QTreeView& view = state.range(0) == 0 ? *frm.DGridDBTableView1() : *frm.DGrid2()->view();
    // The shown tab's list comes first, the other's after it.
    TTvADODataSet& shown = state.range(0) == 0 ? frm.Qry1() : frm.Qry2();
    TTvADODataSet& other = state.range(0) == 0 ? frm.Qry2() : frm.Qry1();
    for (auto _ : state) {
        frm.btnRetry()->click();
        shown.fetchAll();
        other.fetchAll();
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
    state.counters["rows"] = frm.Qry1().RecordCount();
}

// The end of the rows' list painted: every row read, the names looked up for the rows shown.
void BM_PaintTheEnd(benchmark::State& state)
{
    TExpensesFrm& frm = keptDiary();
    frm.Pages()->setCurrentIndex(0);
    for (auto _ : state) {
        frm.Qry1().Last();
        benchmark::DoNotOptimize(frm.DGridDBTableView1()->viewport()->grab());
        state.PauseTiming();
        frm.Qry1().First();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenRowsTab)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadBothLists)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaintTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv);
    std::printf("Generating an account of %d expense rows...\n", kRows);
    generate();
    SummaryReporter& reporter = program.run();
    std::printf("\nSummary over %d expense rows of one season\n", kRows);
    std::printf("  opened, the plots painted              %8.1f ms    (aim: under 300)\n", reporter.ms["BM_Open/iterations:3"]);
    std::printf("  then the rows tab painted              %8.1f ms\n", reporter.ms["BM_OpenRowsTab/iterations:3"]);
    std::printf("  both lists read, the rows painted      %8.1f ms\n", reporter.ms["BM_ReadBothLists/0/iterations:3"]);
    std::printf("  both lists read, the plots painted     %8.1f ms\n", reporter.ms["BM_ReadBothLists/1/iterations:3"]);
    std::printf("  the end of the rows painted            %8.1f ms\n", reporter.ms["BM_PaintTheEnd/iterations:3"]);
    delete account->screen;
    delete account;
    return 0;
}
