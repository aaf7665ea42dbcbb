// Workers' output on a large account: a season of card readings (200,000 of 120 cards by
// default, VORN_BENCH_READINGS sets another number), read through the output screen: each cut
// chosen over the whole season and over one month, shown and painted with its total, the chart
// of the largest cut, and the late link.
#include "benchgrower.h"
#include "staff_finance/register.h"
#include "staff_finance/workers/workerspowerfrm.h"

#include "framework/pickers/rangefrm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
constexpr int kUser = 5;
constexpr int kSeason = 2026;
constexpr int kCards = 120;
const int kReadings = qEnvironmentVariableIntValue("VORN_BENCH_READINGS") > 0
    ? qEnvironmentVariableIntValue("VORN_BENCH_READINGS") : 200000;

using Account = BenchScreenGrower<TWorkersPowerFrm>;
Account* account = nullptr;

void generate()
{
    account = new Account(kUser, kSeason);
    // Workers 1001 on, each with a card of its own; the readings spread over the season's days,
    // one in fifty still waiting for its card's worker.
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
        INSERT INTO Workers (UserCode, Code, Name, EngName, WorkersGroupCode, Active, CardNo)
        SELECT %2, 1000 + i, 'קוטף ' || i, 'Picker ' || i, 1, 1, 5000 + i FROM n)"_s.arg(kCards).arg(kUser));
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
        INSERT INTO WorkersPower (UserCode, UserSerial, WorkerCardNo, WorkerCode, ADate, ADateTime, ACount, Info)
        SELECT %2, 100000 + i, CAST(5001 + i % %3 AS TEXT), CASE WHEN i % 50 = 0 THEN NULL ELSE 1001 + i % %3 END,
               date('%4-01-01', '+' || (i * 300 / %1) || ' days') || ' 00:00:00',
               date('%4-01-01', '+' || (i * 300 / %1) || ' days') || ' ' || time('06:00:00', '+' || (i % 600) || ' minutes'),
               1 + i % 3, 'קורא ' || (1 + i % 4)
        FROM n)"_s.arg(kReadings).arg(kUser).arg(kCards).arg(kSeason));
    account->logIn();
    registerStaffFinanceScreens(ScreenRegistry::instance());
    account->showScreen(u"TWorkersPowerFrm"_s, QSize(1100, 700));
}

void chooseCut(int type, QDate from, QDate to)
{
    account->questions.dialogHandler = [=](QDialog&) {
        RangeFrm->CMBOpType()->setCurrentIndex(type - 1);
        RangeFrm->FromDate()->setDate(from);
        RangeFrm->ToDate()->setDate(to);
        RangeFrm->WorkersCodes.clear();
        return int(mrOk);
    };
    account->screen->JvXPButton2()->click();
}

// A cut chosen over the whole season (0) or one month (1), read whole (its total needs every
// row) and painted.
void BM_Cut(benchmark::State& state)
{
    account->screen->PagesTab()->setCurrentIndex(0);
    auto* grid = account->screen->findChild<QTableView*>(u"dbGrid1"_s);
    const bool month = state.range(1) == 1;
    for (auto _ : state) {
        chooseCut(int(state.range(0)), QDate(kSeason, month ? 6 : 1, 1), QDate(kSeason, month ? 6 : 12, month ? 30 : 31));
        benchmark::DoNotOptimize(grid->viewport()->grab());
    }
    state.counters["rows"] = account->screen->DS1()->RecordCount();
}

// The chart of every reading of the season: the crates of each worker summed from the rows.
void BM_ChartOfEveryReading(benchmark::State& state)
{
    chooseCut(1, QDate(kSeason, 1, 1), QDate(kSeason, 12, 31));
    for (auto _ : state) {
        account->screen->PagesTab()->setCurrentIndex(1);
        benchmark::DoNotOptimize(account->screen->grab());
        state.PauseTiming();
        account->screen->PagesTab()->setCurrentIndex(0);
        state.ResumeTiming();
    }
}

// The late link over the waiting readings, then the month's cut read again.
void BM_LateLink(benchmark::State& state)
{
    chooseCut(3, QDate(kSeason, 6, 1), QDate(kSeason, 6, 30));
    for (auto _ : state) {
        state.PauseTiming();
        adminSql(u"UPDATE WorkersPower SET WorkerCode = NULL WHERE UserCode = %1 AND UserSerial % 50 = 0"_s.arg(kUser));
        state.ResumeTiming();
        account->screen->JvXPButton1()->click();
    }
}

} // namespace

BENCHMARK(BM_Cut)->ArgsProduct({benchmark::CreateDenseRange(1, 6, 1), {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChartOfEveryReading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LateLink)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv);
    std::printf("Generating an account of %d card readings...\n", kReadings);
    generate();
    SummaryReporter& reporter = program.run();
    std::printf("\nSummary over a season of %d card readings of %d cards\n", kReadings, kCards);
    for (int type = 1; type <= 6; ++type)
        std::printf("  cut %d of the season / of a month  %8.1f / %6.1f ms   (aim: under 100 a month)\n", type,
                    reporter.ms["BM_Cut/" + std::to_string(type) + "/0/iterations:3"],
                    reporter.ms["BM_Cut/" + std::to_string(type) + "/1/iterations:3"]);
    std::printf("  chart of every reading           %8.1f ms\n", reporter.ms["BM_ChartOfEveryReading/iterations:3"]);
    std::printf("  late link and the month again    %8.1f ms\n", reporter.ms["BM_LateLink/iterations:5"]);
    delete account->screen;
    delete RangeFrm;
    delete account;
    return 0;
}
