// Opening, filtering, sorting, summing and locating on a large account: 100,000 plots-like
// rows of 20 columns in a local database, against a bare sqlite3_step loop over the same rows.
// A list opens with its first batch: the first paint and the whole list are timed apart.
#include "benchaccount.h"

#include "framework/db/adodataset.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/localprovider.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <random>

using namespace Qt::StringLiterals;

namespace {
// Builds a temporary SQLite account of plots, then times the dataset classes and the grid over it
// beside a plain SQLite loop. The generated file is the only source of rows, and the benchmarks
// reach it through the shared connection or, for the plain loop, a handle of their own. Some
// benchmarks open a fresh dataset on each pass; the rest share one fully read dataset and must
// leave it unfiltered and unsorted. Generation has to come before the run, and the closing summary
// finds its timings by benchmark name.
constexpr int kRows = 100000;

QTemporaryDir* workDir = nullptr;
std::unique_ptr<TTvADOConnection> connection;
// Bytes of column data seen by one pass of the raw loop; stays 0 if that benchmark is not run,
// which the summary checks before dividing.
size_t rawBytes = 0;

// One text serves both as the body of the stored procedure and as the raw statement, so both sides
// read the same rows in the same order. Codes run from 1 without gaps and every row has user 5, so
// a @PRows of 1000 gives exactly 1,000 rows.
const char* const kSelect =
    "SELECT Code, UserCode, AYear, FieldNo, TypeCode, LuType, TypeInfo, FieldDesc, FieldLocation,"
    " Dunams, LineLength, LineWidth, PlantDate, FirstPickDate, LastPickDate, MenagmentSystemCode,"
    " Active, Organic, Remarks, Density FROM BenchPlots WHERE UserCode = @PUser AND Code <= @PRows"
    " ORDER BY Code";

void writeFile(const QString& path, const QByteArray& text)
{
    // The file closes when it goes out of scope, so the text is on disk before the caller goes on
    // to open the connection.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

void generate()
{
    workDir = new QTemporaryDir;
    const QString dir = workDir->path();
    // Opening a file for writing does not create its folder, so both folders must exist before the
    // scripts are written.
    QDir(dir).mkpath(u"schema"_s);
    QDir(dir).mkpath(u"procedures"_s);
    writeFile(dir + u"/schema/9000_bench.sql"_s,
              "CREATE TABLE BenchPlots (Code INTEGER PRIMARY KEY, UserCode INTEGER, AYear INTEGER,"
              " FieldNo NVARCHAR(20), TypeCode INTEGER, LuType NVARCHAR(50), TypeInfo NVARCHAR(50),"
              " FieldDesc NVARCHAR(100), FieldLocation NVARCHAR(50), Dunams REAL, LineLength REAL,"
              " LineWidth REAL, PlantDate DATETIME, FirstPickDate DATETIME, LastPickDate DATETIME,"
              " MenagmentSystemCode INTEGER, Active BOOLEAN, Organic BOOLEAN, Remarks NVARCHAR(200),"
              " Density REAL);");
    // The name in this heading must stay the same as the CommandText set in openPlots.
    writeFile(dir + u"/procedures/bench.sql"_s,
              QByteArray("-- procedure SPB_Plots_s;1\n") + kSelect + ";\n");
    // Set before the connection opens: BenchPlots is created nowhere else here, and the insert
    // below cannot be prepared until the table exists.
    LocalProvider::setSourceFolders({u":/local_server/schema"_s, u":/local_server/seed"_s, dir + u"/schema"_s},
                                    {u":/local_server/procedures"_s, dir + u"/procedures"_s});
    connection = std::make_unique<TTvADOConnection>();
    connection->ConnectionString =
        u"Data Source=(local);Local File=\"%1\""_s.arg(dir + u"/bench.sqlite"_s);
    connection->Open();

    auto* provider = static_cast<sqlite3*>(nullptr);
    // A second, plain handle on the same file fills the table without going through the classes
    // being measured.
    sqlite3_open((dir + u"/bench.sqlite"_s).toUtf8().constData(), &provider);
    // One transaction around all the inserts; otherwise SQLite would commit each of the 100,000
    // rows separately.
    sqlite3_exec(provider, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // There is no column list, so the values follow the order of CREATE TABLE. UserCode and AYear
    // are literals, which puts each later parameter two behind its column: FieldNo, the fourth
    // column, is ?2 and Density, the twentieth, is ?18.
    sqlite3_prepare_v2(provider,
                       "INSERT INTO BenchPlots VALUES (?1, 5, 2026, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
                       " ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)", -1, &insert, nullptr);
    const char* varieties[] = {"עגבניה", "מלפפון", "פלפל אדום", "חציל", "תפוח", "אבוקדו האס",
                               "לימון", "תמר מג'הול", "ענבים", "תות שדה"};
    const char* places[] = {"עמק יזרעאל", "הגליל העליון", "רמת הגולן", "הנגב", "השרון", "הערבה"};
    // The fixed seed repeats the same areas from run to run, so the filter and the sum meet the
    // same data each time.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> area(0.2, 8.0);
    for (int i = 1; i <= kRows; ++i) {
        const std::string fieldNo = std::to_string(i);
        // The number repeats every 5,000 rows, so with 100,000 rows each description occurs 20
        // times and the text sort has ties to handle.
        const std::string desc = std::string("חלקה ") + std::to_string(i % 5000) + " ליד הבאר";
        const std::string remarks = std::string("הערה על השקיה ודישון מספר ") + std::to_string(i);
        char plant[32], first[32], last[32];
        // Days stay within 1 to 28 and so are valid in every month. Row 30 gives month 1 + 6 and
        // day 1 + 2, that is 2026-07-03.
        std::snprintf(plant, sizeof plant, "2026-%02d-%02d 00:00:00", 1 + i % 12, 1 + i % 28);
        std::snprintf(first, sizeof first, "2026-%02d-%02d 07:30:00", 1 + (i + 3) % 12, 1 + i % 28);
        std::snprintf(last, sizeof last, "2026-%02d-%02d 16:00:00", 1 + (i + 5) % 12, 1 + i % 28);
        sqlite3_bind_int(insert, 1, i);
        // SQLite copies this text because the string ends with the loop pass; the literals bound
        // as SQLITE_STATIC outlive the statement and need no copy.
        sqlite3_bind_text(insert, 2, fieldNo.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, i % 10);
        sqlite3_bind_text(insert, 4, varieties[i % 10], -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, i % 3 ? "זן מוקדם" : "זן מאוחר", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 6, desc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 7, places[i % 6], -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 8, area(random));
        sqlite3_bind_double(insert, 9, 100 + i % 200);
        sqlite3_bind_double(insert, 10, 1.6);
        sqlite3_bind_text(insert, 11, plant, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 12, first, -1, SQLITE_TRANSIENT);
        // Every fourth row has no last picking date. The null must be bound explicitly, since
        // sqlite3_reset keeps the old bindings and row 4 would otherwise repeat the date of row 3.
        if (i % 4)
            sqlite3_bind_text(insert, 13, last, -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(insert, 13);
        sqlite3_bind_int(insert, 14, 1 + i % 40);
        sqlite3_bind_int(insert, 15, i % 7 != 0);
        sqlite3_bind_int(insert, 16, i % 11 == 0);
        sqlite3_bind_text(insert, 17, remarks.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 18, 2.5);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(provider, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(provider);
}

// Opens the first `rows` plots as a screen's list opens: it returns with the first batch.
void openPlots(TTvADODataSet& ds, int rows = kRows)
{
    ds.CommandText = u"SPB_Plots_s;1"_s;
    ds.setLockType(ltBatchOptimistic);
    ds.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
    ds.addParam(u"@PRows"_s, ftInteger, pdInput, rows);
    ds.setConnection(connection.get());
    ds.Open();
    // The link is cleared as soon as the open returns, so whatever callers do next, fetching the
    // remaining rows included, must work without the dataset's own connection property.
    ds.setConnection(nullptr);
}

TTvADODataSet& sharedPlots()
{
    // Built on the first call and kept for the whole run. Callers ask for it before their timed
    // loop, so the open and the full read stay out of their figures.
    static TTvADODataSet* ds = [] {
        auto* d = new TTvADODataSet;
        openPlots(*d);
        d->fetchAll();
        return d;
    }();
    return *ds;
}

// Every row in the store: the open and the rest of the rows read at once.
void BM_OpenDataset(benchmark::State& state)
{
    for (auto _ : state) {
        TTvADODataSet ds;
        openPlots(ds);
        ds.fetchAll();
        benchmark::DoNotOptimize(ds.RecordCount());
    }
}

// The baseline: opening the file and preparing the statement happen once, outside the timing, so a
// pass covers binding, stepping and reading each value.
void BM_RawSqliteStep(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2((workDir->path() + u"/bench.sqlite"_s).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int(stmt, sqlite3_bind_parameter_index(stmt, "@PUser"), 5);
        sqlite3_bind_int(stmt, sqlite3_bind_parameter_index(stmt, "@PRows"), kRows);
        // Integers and reals count 8 bytes, text its UTF-8 length and nulls nothing. The 7
        // integers and 4 reals of a row make 88 bytes, and each date present adds 19.
        size_t bytes = 0;
        int64_t checksum = 0;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: checksum += sqlite3_column_int64(stmt, c); bytes += 8; break;
                case SQLITE_FLOAT: checksum += int64_t(sqlite3_column_double(stmt, c)); bytes += 8; break;
                case SQLITE_TEXT:
                    checksum += sqlite3_column_text(stmt, c)[0];
                    bytes += size_t(sqlite3_column_bytes(stmt, c));
                    break;
                default: break;
                }
            }
        }
        // The statement must be reset before the next pass can bind and step it again.
        sqlite3_reset(stmt);
        rawBytes = bytes;
        benchmark::DoNotOptimize(checksum);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void BM_Filter(benchmark::State& state)
{
    TTvADODataSet& ds = sharedPlots();
    // Active is 0 for every seventh row and areas are spread evenly from 0.2 to 8, so about two
    // thirds of the rows pass.
    ds.setFilter(u"Active = 1 AND Dunams > 2"_s);
    for (auto _ : state) {
        ds.setFiltered(true);
        benchmark::DoNotOptimize(ds.RecordCount());
        state.PauseTiming();
        // Switched off outside the timing, so each pass filters the full list and the next
        // benchmark finds it whole.
        ds.setFiltered(false);
        state.ResumeTiming();
    }
}

void BM_SortByText(benchmark::State& state)
{
    TTvADODataSet& ds = sharedPlots();
    for (auto _ : state) {
        ds.setSort(u"FieldDesc"_s);
        state.PauseTiming();
        ds.setSort(QString());
        state.ResumeTiming();
    }
}

void BM_SumFloat(benchmark::State& state)
{
    TTvADODataSet& ds = sharedPlots();
    const TField& dunams = ds.FieldByName(u"Dunams"_s);
    for (auto _ : state) {
        double sum = 0;
        // Position i in the current view is turned into a row of the store, so values are read
        // without moving the dataset's cursor.
        for (int i = 0; i < ds.RecordCount(); ++i)
            sum += dunams.valueAtRow(ds.storeRowAt(i)).toDouble();
        benchmark::DoNotOptimize(sum);
    }
}

void BM_Locate(benchmark::State& state)
{
    TTvADODataSet& ds = sharedPlots();
    for (auto _ : state) {
        // FieldNo holds the row number as text, so the match is row 99,990, close to the end of
        // the list.
        benchmark::DoNotOptimize(ds.Locate(u"FieldNo"_s, u"99990"_s));
        ds.First();
    }
}

// From opening the rows to a grid over them painted once, as a list screen opens; for lists
// of several lengths, to show that the first paint does not grow with the list.
void BM_GridFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        auto ds = std::make_unique<TTvADODataSet>();
        openPlots(*ds, int(state.range(0)));
        auto model = std::make_unique<TDataSetModel>(ds.get());
        auto view = std::make_unique<QTableView>();
        view->resize(899, 579);
        view->setModel(model.get());
        view->show();
        benchmark::DoNotOptimize(view->grab());
        // The rest of the list, and freeing it, are not part of the first paint.
        state.PauseTiming();
        // Freed from the user to the used: the view before its model, the model before its
        // dataset.
        view.reset();
        model.reset();
        ds.reset();
        state.ResumeTiming();
    }
}

// From opening to the whole list in the grid, read on the event loop as the user looks.
void BM_GridAllRows(benchmark::State& state)
{
    for (auto _ : state) {
        TTvADODataSet ds;
        openPlots(ds);
        TDataSetModel model(&ds);
        QTableView view;
        view.resize(899, 579);
        view.setModel(&model);
        view.show();
        benchmark::DoNotOptimize(view.grab());
        // The remaining rows arrive through the event loop, so events are processed until the
        // dataset stops fetching; the second grab then paints the complete list.
        while (ds.isFetching())
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(view.grab());
    }
}

// A title click that sorts the whole grid by a text column, painted after.
void BM_GridTitleSort(benchmark::State& state)
{
    TTvADODataSet& ds = sharedPlots();
    TDataSetModel model(&ds);
    QTableView view;
    view.resize(899, 579);
    view.setModel(&model);
    view.horizontalHeader()->setSectionsClickable(true);
    // A first click sorts ascending and a second on the same title descending. The sort is cleared
    // after each pass, so the timed click is an ascending one.
    QObject::connect(view.horizontalHeader(), &QHeaderView::sectionClicked, &view, [&](int column) {
        const QString name = model.fieldAt(column)->fieldName();
        ds.setSort(ds.Sort() == name ? name + u" DESC"_s : name);
    });
    view.show();
    const int column = model.columnOf(u"FieldDesc"_s);
    QHeaderView* header = view.horizontalHeader();
    // The title must be scrolled into view first, or the click position computed below could fall
    // outside the header's viewport.
    view.scrollTo(model.index(0, column));
    for (auto _ : state) {
        // The middle of the title keeps the press away from the section edges, where it would
        // start a resize.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5);
        // A press and release on the title, as the user's click arrives.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // On a release Qt's button state no longer includes the button let go, hence NoButton
            // there.
            QMouseEvent click(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(header->viewport(), &click);
        }
        benchmark::DoNotOptimize(view.grab());
        state.PauseTiming();
        ds.setSort(QString());
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_OpenDataset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Locate)->Unit(benchmark::kMillisecond);
// Each argument becomes part of the benchmark's name, such as BM_GridFirstPaint/1000, and the
// summary looks the results up by those names.
BENCHMARK(BM_GridFirstPaint)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(kRows);
BENCHMARK(BM_GridAllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridTitleSort)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv, Qt::LeftToRight);
    std::printf("Generating %d rows...\n", kRows);
    generate();
    SummaryReporter& reporter = program.run();

    TTvADODataSet& ds = sharedPlots();
    // Only the row store is measured, with every row fetched; it is later divided by the raw byte
    // count to give the memory ratio.
    const size_t held = ds.recordset()->store.memoryUsage();
    const double open = reporter.ms["BM_OpenDataset"], raw = reporter.ms["BM_RawSqliteStep"];
    std::printf("\nSummary over %d rows of 20 columns\n", kRows);
    std::printf("  (a) full fetch        %8.1f ms    (open and every row in the store)\n", open);
    std::printf("  (f) raw sqlite3_step  %8.1f ms    (a)/(f) = %.2f (aim: at most 1.3)\n", raw, raw > 0 ? open / raw : 0);
    std::printf("  (b) filter            %8.1f ms    (aim: under 50)\n", reporter.ms["BM_Filter"]);
    std::printf("  (c) sort by text      %8.1f ms    (aim: under 50)\n", reporter.ms["BM_SortByText"]);
    std::printf("  (d) sum of a float    %8.1f ms    (aim: under 50)\n", reporter.ms["BM_SumFloat"]);
    std::printf("  (e) locate            %8.1f ms    (aim: under 50)\n", reporter.ms["BM_Locate"]);
    std::printf("  (g) grid first paint  %8.1f ms    (open to painted rows; aim: under 15)\n",
                reporter.ms["BM_GridFirstPaint/" + std::to_string(kRows)]);
    std::printf("      at 1,000 / 10,000 rows %.1f / %.1f ms (aim: as at 100,000)\n",
                reporter.ms["BM_GridFirstPaint/1000"], reporter.ms["BM_GridFirstPaint/10000"]);
    std::printf("  (i) grid all rows     %8.1f ms    (open to the whole list in the grid)\n", reporter.ms["BM_GridAllRows"]);
    std::printf("  (h) grid title sort   %8.1f ms    (click to painted rows)\n", reporter.ms["BM_GridTitleSort"]);
    std::printf("  memory per row        %8.1f bytes, raw data %.1f bytes per row, ratio %.2f (aim: under 3)\n",
                double(held) / kRows, double(rawBytes) / kRows, rawBytes ? double(held) / double(rawBytes) : 0);
    // The connection goes before the temporary folder, whose destructor deletes the database file.
    connection.reset();
    delete workDir;
    return 0;
}
