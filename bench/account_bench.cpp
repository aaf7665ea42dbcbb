// A grower with a large account on the embedded database, through the real program: the
// connect (login, version check, every shared list, the plots screen made hidden), the plots
// screen shown and painted, a plot number typed into its search box, the daily irrigation diary
// over every plot, the work diary of a day, the season's diary and the spray diary (opened, grouped,
// summed), the delivery notes of a day and of a year's search among years of notes, and the
// purchase orders of inputs among years of orders.
#include "benchaccount.h"
#include "shell/mainfrm.h"
#include "shell/registerscreens.h"

#include "crop_records/diaries/diaryviewfrm.h"
#include "crop_records/diaries/diaryworkfrm.h"
#include "crop_records/diaries/pickplanfrm.h"
#include "crop_records/diaries/sprayviewfrm.h"
#include "crop_records/irrigation/diarywaterdailyfrm.h"
#include "crop_records/protocols/spraymaterialscombinationfrm.h"
#include "crop_records/plots/fieldsfrm.h"
#include "framework/forms/groupinggrid.h"
#include "crop_records/register.h"
#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "produce/delivery/sendfrm.h"
#include "produce/inputs/productsordersfrm.h"
#include "produce/register.h"
#include "support/tempsettings.h"
#include "support/testseams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kUser = 5;
constexpr int kSeason = 2026;
// VORN_BENCH_PLOTS sets another size.
const int kPlots = qEnvironmentVariableIntValue("VORN_BENCH_PLOTS") > 0 ? qEnvironmentVariableIntValue("VORN_BENCH_PLOTS") : 20000;
// Instructions of the season's diary, four plots each.
const int kInstructions = kPlots * 5 / 4;
// Delivery notes of eight years, three lines each; VORN_BENCH_NOTES sets another number.
const int kNotes = qEnvironmentVariableIntValue("VORN_BENCH_NOTES") > 0 ? qEnvironmentVariableIntValue("VORN_BENCH_NOTES") : 20000;
constexpr int kNoteDays = 8 * 365;
// Purchase orders of inputs over the same years, four lines each, the last hundred still open;
// VORN_BENCH_ORDERS sets another number.
const int kOrders = qEnvironmentVariableIntValue("VORN_BENCH_ORDERS") > 0 ? qEnvironmentVariableIntValue("VORN_BENCH_ORDERS") : 10000;

struct Account {
    TempSettings settings;
    QTemporaryDir folder;
    ScriptedQuestions questions;
    RecordingOpener opener;
    std::unique_ptr<TData> data;
    std::unique_ptr<TMainFrm> frm;
};
Account* account = nullptr;

// A season's diary over the plots: an instruction on four plots a time, every third a spray of two
// materials (some not done yet), the rest general work, about seventy instructions a day.
void generateDiary()
{
    adminSql(u"CREATE TABLE BenchPlots (K INTEGER PRIMARY KEY, Code INTEGER NOT NULL)"_s);
    adminSql(u"INSERT INTO BenchPlots (K, Code) SELECT row_number() OVER (ORDER BY Code) - 1, Code FROM Fields "
             "WHERE UserCode = %1 AND AYear = %2"_s.arg(kUser).arg(kSeason));
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
        INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate, Workers, ManagerWorkerCode, FieldOpDesc,
            Remarks, TotDunams, Closed)
        SELECT %2, 1000 + i, CASE WHEN i % 3 = 0 THEN 2 ELSE 1 END, CASE WHEN i % 3 = 0 THEN 5 ELSE 1 + i % 4 END,
            datetime('%3-01-01', '+' || (i % 360) || ' days'), '1,2', 1, 'עבודה ' || i, '', 40,
            CASE WHEN i % 97 = 0 THEN 0 ELSE 1 END
        FROM n)"_s.arg(kInstructions).arg(kUser).arg(kSeason));
    adminSql(uR"(WITH r(pos) AS (VALUES (1), (2), (3), (4))
        INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime)
        SELECT a.UserCode, (a.FK - 1000) * 4 + r.pos, a.FK, r.pos, p.Code, '1899-12-30 06:00:00', '1899-12-30 09:00:00'
        FROM Activities a JOIN r
        JOIN BenchPlots p ON p.K = ((a.FK - 1000) * 4 + r.pos) % (SELECT count(*) FROM BenchPlots)
        WHERE a.UserCode = %1 AND a.FK > 1000)"_s.arg(kUser));
    adminSql(uR"(WITH m(pos, code, amount) AS (VALUES (1, 1, 400), (2, 5, 300))
        INSERT INTO ActivitySprayMetirials (UserCode, FK, Pos, SprayMetirialCode, Amount, Aginst)
        SELECT a.UserCode, a.FK, m.pos, m.code, m.amount, '' FROM Activities a JOIN m
        WHERE a.UserCode = %1 AND a.Source = 2)"_s.arg(kUser));
    adminSql(u"DROP TABLE BenchPlots"_s);
}

void generate()
{
    account = new Account;
    LocalProvider::setDataFolder(account->folder.path());
    createDemoAccount(kUser, kSeason);
    // The demo plots copied over and over, each with a plot number of its own.
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
        INSERT INTO Fields (UserCode, AYear, FieldNo, FromLineNo, UntilLineNo, FieldDesc, FieldLocation,
            TypeCode, TypeInfo, Dunams, PlantDate, FirstPickDate, LastPickDate, MenagmentSystemCode,
            FieldTypeCode, Density, Organic, Active, WorkerCode, Remarks, SoilTypeCode, LineLength,
            LineWidth, Category1Code, WaterTypeCode)
        SELECT f.UserCode, f.AYear, 'B' || n.i || '-' || f.FieldNo, f.FromLineNo, f.UntilLineNo,
            f.FieldDesc || ' ' || n.i, f.FieldLocation, f.TypeCode, f.TypeInfo, f.Dunams + n.i % 7,
            f.PlantDate, f.FirstPickDate, f.LastPickDate, f.MenagmentSystemCode, f.FieldTypeCode,
            f.Density, f.Organic, f.Active, f.WorkerCode, f.Remarks, f.SoilTypeCode, f.LineLength,
            f.LineWidth, f.Category1Code, f.WaterTypeCode
        FROM n JOIN Fields f ON f.UserCode = %2 AND f.AYear = %3 AND f.FieldNo NOT LIKE 'B%'
        LIMIT %4)"_s.arg(kPlots).arg(kUser).arg(kSeason).arg(kPlots));
    generateDiary();
    // Notes to the demo's clients every day of eight years, one in ten to the marketer.
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
        INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, AYear, CardType, BranchCode, Closed,
            DriverName, TruckNo)
        SELECT %2, i, i, 1 + i % 3, date('2019-01-01', '+' || (i % %3) || ' days') || ' 00:00:00',
            CAST(strftime('%Y', '2019-01-01', '+' || (i % %3) || ' days') AS INTEGER),
            CASE WHEN i % 10 = 0 THEN 3 ELSE 1 END, CASE WHEN i % 3 = 1 THEN 1 ELSE 0 END, i % 2,
            'נהג ' || (i % 7), '12-' || (100 + i % 900) || '-34'
        FROM n)"_s.arg(kNotes).arg(kUser).arg(kNoteDays));
    adminSql(uR"(INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, MarketerProductCode, Amount,
            Weight, FieldCode, Sent, FieldNo, BoxCode, Price, Total)
        SELECT h.UserCode, 3 * h.UserSerial + l.n, h.UserSerial, l.n, 1 + l.n, 10 + h.UserSerial % 50,
            (10 + h.UserSerial % 50) * 4.5, f.Code, 1, f.FieldNo, 16, 6.5, (10 + h.UserSerial % 50) * 4.5 * 6.5
        FROM SendH h JOIN (SELECT 0 AS n UNION ALL SELECT 1 UNION ALL SELECT 2) l
        LEFT JOIN Fields f ON f.UserCode = h.UserCode AND f.FieldNo = CAST(3 + l.n AS TEXT) AND f.AYear = %2
        WHERE h.UserCode = %1)"_s.arg(kUser).arg(kSeason));
    adminSql(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
        INSERT INTO ProductsOrdersH (UserCode, UserSerial, ADate, SupplierCode, Closed, Remarks)
        SELECT %2, 100 + i, date('2019-01-01', '+' || (i * %3 / %1) || ' days') || ' 00:00:00', 1 + i % 3,
            CASE WHEN i > %1 - 100 THEN 0 ELSE 1 END, CASE WHEN i % 4 = 0 THEN 'אספקה למחסן המשק' END
        FROM n)"_s.arg(kOrders).arg(kUser).arg(kNoteDays));
    adminSql(uR"(INSERT INTO ProductsOrdersD (UserCode, UserSerial, MasterSerial, ProductCode, OrderDesc, OrderSize,
            OrderAmount, OrderDate, Price, SupplyDate, SupplyAmount, SendNo, OK, PackClean, PackOK, ExamOK)
        SELECT h.UserCode, 100 + 4 * h.UserSerial + l.n, h.UserSerial, 1 + (h.UserSerial + 7 * l.n) % 26,
            'פריט ' || l.n, '20 ק"ג', 10 + h.UserSerial % 90, h.ADate, 3.5 + l.n,
            CASE WHEN h.Closed = 1 THEN h.ADate END, CASE WHEN h.Closed = 1 THEN 10 + h.UserSerial % 90 END,
            CASE WHEN h.Closed = 1 THEN CAST(40000 + h.UserSerial AS TEXT) END, h.Closed, h.Closed, h.Closed, h.Closed
        FROM ProductsOrdersH h JOIN (SELECT 0 AS n UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3) l
        WHERE h.UserCode = %1 AND h.UserSerial > 100)"_s.arg(kUser));
    for (const auto& [name, value] : {std::pair{u"RemoteDB"_s, u"0"_s}, {u"UserCode"_s, QString::number(kUser)},
                                      {u"UserId"_s, u"grower"_s}, {u"AYear"_s, QString::number(kSeason)}})
        RegWriteString(RegRoot::CurrentUser, kVornKey, name, value);

    account->data = std::make_unique<TData>();
    Data = account->data.get();
    registerCropRecordsHooks(*Data);
    registerShellScreens(ScreenRegistry::instance());
    registerCropRecordsScreens(ScreenRegistry::instance());
    registerProduceScreens(ScreenRegistry::instance());
    account->frm = std::make_unique<TMainFrm>();
    account->frm->UserPassword = u"s3cret"_s;
    MainFrm = account->frm.get();
}

QToolButton& connectButton()
{
    return *account->frm->findChild<QToolButton*>(u"btnConnect"_s);
}

void connectAccount()
{
    if (!Data->Conn1->Connected())
        connectButton().click();
    if (!Data->Conn1->Connected() || !FieldsFrm)
        std::fprintf(stderr, "The account did not connect: %s\n",
                     qPrintable(account->questions.errors.join(u'\n')));
}

void BM_Connect(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (Data->Conn1->Connected())
            connectButton().click();
        state.ResumeTiming();
        connectButton().click();
        QCoreApplication::processEvents();
    }
    connectAccount();
}

void BM_PlotsScreenFirstPaint(benchmark::State& state)
{
    connectAccount();
    for (auto _ : state) {
        FieldsFrm->show();
        auto* grid = FieldsFrm->findChild<QTableView*>();
        benchmark::DoNotOptimize(grid->viewport()->grab());
        state.PauseTiming();
        FieldsFrm->hide();
        state.ResumeTiming();
    }
}

void BM_PlotsSearch(benchmark::State& state)
{
    connectAccount();
    FieldsFrm->show();
    auto* search = FieldsFrm->findChild<QLineEdit*>(u"edtSearch"_s);
    auto* grid = FieldsFrm->findChild<QTableView*>();
    int i = 0;
    for (auto _ : state) {
        search->setText(u"B%1-"_s.arg(++i % kPlots + 1));
        benchmark::DoNotOptimize(grid->viewport()->grab());
        state.PauseTiming();
        search->clear();
        state.ResumeTiming();
    }
    FieldsFrm->hide();
}

// The daily irrigation diary opened on a day: every active plot of the season with its entry of
// the day, in one select, and the grid painted.
void BM_DailyWaterDiary(benchmark::State& state)
{
    connectAccount();
    for (auto _ : state) {
        QWidget* daily = ScreenRegistry::instance().single(u"TDiaryWaterDailyFrm"_s, *Data->Conn1);
        daily->show();
        benchmark::DoNotOptimize(daily->findChild<QTableView*>(u"dbGrid1"_s)->viewport()->grab());
        state.PauseTiming();
        delete daily;
        state.ResumeTiming();
    }
}

// A marketing-notes window, made once for the delivery-note benchmarks.
QPointer<TSendFrm> sendFrm;

TSendFrm& sendWindow()
{
    if (!sendFrm) {
        sendFrm = TSendFrm::CreateForCardType(*Data, nullptr, 1, 0);
        sendFrm->SetupMarketingColumns();
        sendFrm->ADate()->setDate(QDate(2024, 6, 2));
        sendFrm->show();
    }
    return *sendFrm;
}

// A day's notes listed, the first one's lines read, the lines painted.
void BM_DeliveryNotesDay(benchmark::State& state)
{
    connectAccount();
    TSendFrm& frm = sendWindow();
    int i = 0;
    for (auto _ : state) {
        frm.ADate()->setDate(QDate(2024, 6, 3 + (++i % 20)));
        benchmark::DoNotOptimize(frm.DGrid()->viewport()->grab());
    }
    state.counters["notes"] = frm.HQry().RecordCount();
}

// A year of the account's marketing notes searched for, listed and painted.
void BM_DeliveryNotesYearSearch(benchmark::State& state)
{
    connectAccount();
    TSendFrm& frm = sendWindow();
    account->questions.dialogHandler = [](QDialog&) {
        RangeFrm->FromDate()->setDate(QDate(2024, 1, 1));
        RangeFrm->ToDate()->setDate(QDate(2024, 12, 31));
        RangeFrm->ChbDateRange()->setChecked(true);
        return int(mrOk);
    };
    for (auto _ : state) {
        frm.BtnSearch()->click();
        benchmark::DoNotOptimize(frm.DGrid()->viewport()->grab());
        state.PauseTiming();
        state.counters["notes"] = frm.HQry().RecordCount();
        frm.BtnSearch()->click();   // back to the day
        state.ResumeTiming();
    }
    account->questions.dialogHandler = nullptr;
}

// The orders diary opened on all its orders, years of them: the list, the current order's lines
// and their grid painted.
void BM_OrdersDiaryAll(benchmark::State& state)
{
    connectAccount();
    for (auto _ : state) {
        auto* frm = qobject_cast<TProductsOrdersFrm*>(ScreenRegistry::instance().single(u"TProductsOrdersFrm"_s, *Data->Conn1));
        frm->show();
        frm->cmbFilter()->setCurrentIndex(1);
        benchmark::DoNotOptimize(frm->DGrid()->viewport()->grab());
        state.PauseTiming();
        state.counters["orders"] = frm->HQry().RecordCount();
        delete frm;
        state.ResumeTiming();
    }
}

// Moving from order to order in the diary: each move reads that order's lines.
void BM_OrdersDiaryMove(benchmark::State& state)
{
    connectAccount();
    auto* frm = qobject_cast<TProductsOrdersFrm*>(ScreenRegistry::instance().single(u"TProductsOrdersFrm"_s, *Data->Conn1));
    frm->show();
    frm->cmbFilter()->setCurrentIndex(1);
    int i = 0;
    for (auto _ : state) {
        frm->HQry().Locate(u"UserSerial"_s, 100 + (++i * 37) % kOrders + 1);
        benchmark::DoNotOptimize(frm->DGrid()->viewport()->grab());
    }
    delete frm;
}

// What the local provider runs at every connect before anything else: PRAGMA quick_check on
// the account's file, on a connection of its own as at connect.
void BM_StructureCheck(benchmark::State& state)
{
    const QByteArray file = QFile::encodeName(QDir(account->folder.path()).filePath(u"Vorn.sqlite"_s));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
        if (sqlite3_step(stmt) != SQLITE_ROW || std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") != 0)
            state.SkipWithError("the check did not say ok");
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    state.counters["MB"] = double(QFileInfo(QString::fromLocal8Bit(file)).size()) / (1024 * 1024);
}

// The work diary moved from one day to the next and painted: a day's rows, their colours.
void BM_WorkDiaryDay(benchmark::State& state)
{
    connectAccount();
    auto* diary = static_cast<TDiaryWorkFrm*>(ScreenRegistry::instance().single(u"TDiaryWorkFrm"_s, *Data->Conn1));
    diary->show();
    diary->cmbDate()->setDate(QDate(kSeason, 3, 1));
    for (auto _ : state) {
        diary->SpeedButton1Click();
        benchmark::DoNotOptimize(diary->dbGrid1()->viewport()->grab());
    }
    state.counters["rows"] = diary->DS1()->RecordCount();
    diary->close();
}

TDiaryViewFrm& seasonDiary()
{
    auto* view = static_cast<TDiaryViewFrm*>(ScreenRegistry::instance().single(u"TDiaryViewFrm"_s, *Data->Conn1));
    view->show();
    return *view;
}

// The season's diary opened and painted: every activity on the active plots.
void BM_SeasonDiaryOpen(benchmark::State& state)
{
    connectAccount();
    for (auto _ : state) {
        TDiaryViewFrm& view = seasonDiary();
        benchmark::DoNotOptimize(view.cxGrid1DBTableView1()->viewport()->grab());
        state.PauseTiming();
        delete &view;
        state.ResumeTiming();
    }
}

// The season's diary grouped by plot and painted, then ungrouped.
void BM_SeasonDiaryGroup(benchmark::State& state)
{
    connectAccount();
    TDiaryViewFrm& view = seasonDiary();
    for (auto _ : state) {
        view.cxGrid1()->groupBy(u"FieldNo"_s);
        benchmark::DoNotOptimize(view.cxGrid1DBTableView1()->viewport()->grab());
        state.PauseTiming();
        view.cxGrid1()->setGroupFields({});
        state.ResumeTiming();
    }
    state.counters["rows"] = view.Qry1().RecordCount();
    delete &view;
}

// The spray diary opened with its sums, then grouped by date with each group's sums, and painted.
void BM_SprayDiaryOpenGroupSum(benchmark::State& state)
{
    connectAccount();
    int rows = 0;
    for (auto _ : state) {
        auto* view = static_cast<TSprayViewFrm*>(ScreenRegistry::instance().single(u"TSprayViewFrm"_s, *Data->Conn1));
        view->show();
        view->DGrid()->groupBy(u"Adate"_s);
        benchmark::DoNotOptimize(view->DGridDBTableView1()->viewport()->grab());
        state.PauseTiming();
        rows = view->Qry1().RecordCount();
        delete view;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// The spray material combinations opened: the diary's sprays scanned for new sets of materials
// (the first time they are added, then there are none), the list read and painted.
void BM_CombinationsOpen(benchmark::State& state)
{
    connectAccount();
    int rows = 0;
    for (auto _ : state) {
        auto* combinations = static_cast<TSprayMaterialsCombinationFrm*>(
            ScreenRegistry::instance().single(u"TSprayMaterialsCombinationFrm"_s, *Data->Conn1));
        combinations->show();
        benchmark::DoNotOptimize(combinations->SMDBGrid1()->viewport()->grab());
        state.PauseTiming();
        rows = combinations->HQry().RecordCount();
        delete combinations;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// The pick plan read again for the other market (every plot's first pick after its sprays'
// waiting days), the family's board built and painted.
void BM_PickPlanMarket(benchmark::State& state)
{
    connectAccount();
    auto* plan = static_cast<TPickPlanFrm*>(ScreenRegistry::instance().single(u"TPickPlanFrm"_s, *Data->Conn1));
    plan->show();
    plan->resize(1200, 700);
    for (auto _ : state) {
        plan->cmbExpOrLoc()->setCurrentIndex(1 - plan->cmbExpOrLoc()->currentIndex());
        benchmark::DoNotOptimize(plan->DrawGrid1()->viewport()->grab());
    }
    state.counters["plots"] = plan->Plan() ? plan->Plan()->RecordCount() : 0;
    plan->close();
}

} // namespace

BENCHMARK(BM_Connect)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlotsScreenFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotsSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DailyWaterDiary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructureCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkDiaryDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeasonDiaryOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SeasonDiaryGroup)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SprayDiaryOpenGroupSum)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CombinationsOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PickPlanMarket)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeliveryNotesDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeliveryNotesYearSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdersDiaryAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdersDiaryMove)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv);
    std::printf("Generating an account of %d plots, %d delivery notes and %d purchase orders...\n", kPlots, kNotes,
                kOrders);
    generate();
    SummaryReporter& reporter = program.run();
    std::printf("\nSummary over an account of %d plots and %d delivery notes\n", kPlots, kNotes);
    std::printf("  connect (login, shared lists)  %8.1f ms    (aim: under 1000)\n", reporter.ms["BM_Connect/iterations:5"]);
    std::printf("  plots screen shown and painted %8.1f ms    (aim: under 100)\n", reporter.ms["BM_PlotsScreenFirstPaint"]);
    std::printf("  plot number searched           %8.1f ms    (aim: under 50)\n", reporter.ms["BM_PlotsSearch"]);
    std::printf("  daily irrigation diary shown   %8.1f ms    (aim: under 100)\n", reporter.ms["BM_DailyWaterDiary"]);
    std::printf("  structure check at connect     %8.1f ms    (part of the connect)\n", reporter.ms["BM_StructureCheck"]);
    std::printf("  work diary, the next day       %8.1f ms    (aim: under 100)\n", reporter.ms["BM_WorkDiaryDay"]);
    std::printf("  season diary opened            %8.1f ms    (aim: under 300)\n", reporter.ms["BM_SeasonDiaryOpen/iterations:5"]);
    std::printf("  season diary grouped by plot   %8.1f ms    (aim: under 1000)\n", reporter.ms["BM_SeasonDiaryGroup/iterations:5"]);
    std::printf("  spray diary opened and grouped %8.1f ms    (aim: under 1000)\n",
                reporter.ms["BM_SprayDiaryOpenGroupSum/iterations:5"]);
    std::printf("  spray combinations opened      %8.1f ms    (aim: under 300)\n",
                reporter.ms["BM_CombinationsOpen/iterations:5"]);
    std::printf("  pick plan, the other market    %8.1f ms    (aim: under 300)\n",
                reporter.ms["BM_PickPlanMarket/iterations:5"]);
    std::printf("  a day's delivery notes         %8.1f ms    (aim: under 50)\n", reporter.ms["BM_DeliveryNotesDay"]);
    std::printf("  a year's notes searched        %8.1f ms    (aim: under 100)\n", reporter.ms["BM_DeliveryNotesYearSearch"]);
    std::printf("  all purchase orders shown      %8.1f ms    (aim: under 100)\n", reporter.ms["BM_OrdersDiaryAll"]);
    std::printf("  moving to another order        %8.1f ms    (aim: under 20)\n", reporter.ms["BM_OrdersDiaryMove"]);
    if (Data->Conn1->Connected())
        connectButton().click();
    delete sendFrm.data();
    account->frm.reset();
    MainFrm = nullptr;
    delete FieldsFrm;
    Data = nullptr;
    account->data.reset();
    LocalProvider::setDataFolder({});
    delete account;
    return 0;
}
