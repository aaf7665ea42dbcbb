// What the benchmarks on a generated account share: SQL and procedures run on the account's
// file as vorn-admin runs them, a reporter that keeps each benchmark's time for a summary, and
// the program around them.
#pragma once

#include "framework/db/adodataset.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

inline const QString kBenchLocal = QStringLiteral("Data Source=(local);Initial Catalog=Vorn");

inline void adminSql(const QString& sql)
{
    TTvADOConnection admin;
    admin.ConnectionString = kBenchLocal;
    QList<DbParam> none;
    admin.execute({cmdText, sql, 600}, none, nullptr);
}

inline void adminCall(const QString& procedure, const QList<std::pair<QString, QVariant>>& params)
{
    TTvADOConnection admin;
    admin.ConnectionString = kBenchLocal;
    TTvADOStoredProc proc(admin, procedure);
    for (const auto& [name, value] : params)
        proc.addParam(name, value.typeId() == QMetaType::Int ? ftInteger : ftString, pdInput, value, 100);
    proc.addParam(QStringLiteral("@PError"), ftString, pdInputOutput, QString(), 100);
    proc.ExecProc();
    proc.raiseOnPError();
}

// The demo grower's account and season, as `vorn-admin create-demo` makes them.
inline void createDemoAccount(int user, int season)
{
    adminCall(QStringLiteral("VornLocal_CreateAccount;1"),
              {{QStringLiteral("@PUser"), user}, {QStringLiteral("@PId"), QStringLiteral("grower")},
               {QStringLiteral("@PPass"), QStringLiteral("s3cret")}, {QStringLiteral("@PName"), QStringLiteral("משק גדעון")}});
    adminCall(QStringLiteral("VornLocal_AddDemoData;1"), {{QStringLiteral("@PUser"), user}, {QStringLiteral("@PYear"), season}});
}

// Each benchmark's mean time in milliseconds, by its name.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            ms[run.benchmark_name()] = run.GetAdjustedRealTime()
                * (run.time_unit == benchmark::kMillisecond ? 1.0 : run.time_unit == benchmark::kMicrosecond ? 1e-3 : 1e-6);
        ConsoleReporter::ReportRuns(runs);
    }
};

// Set before the application starts: the offscreen platform unless another is chosen.
struct OffscreenUnlessSet {
    OffscreenUnlessSet()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

// What a benchmark program's main does around its own lines: the application in the direction
// given and the benchmarks chosen on the command line run with a reporter for the summary.
class BenchProgram : OffscreenUnlessSet {
public:
    BenchProgram(int& argc, char** argv, Qt::LayoutDirection direction = Qt::RightToLeft) : m_app(argc, argv)
    {
        QApplication::setLayoutDirection(direction);
        benchmark::Initialize(&argc, argv);
    }

    SummaryReporter& run()
    {
        benchmark::RunSpecifiedBenchmarks(&m_reporter);
        return m_reporter;
    }

private:
    QApplication m_app;
    SummaryReporter m_reporter;
};
