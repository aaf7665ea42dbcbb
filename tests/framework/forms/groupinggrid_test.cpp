// The grouping grid over an in-memory dataset: groups by value with the rows in their order,
// counts and sums in the group rows, group footers and the footer, grouping from the titles'
// menu and the group box, the dataset's cursor and the grid's current row kept together, row
// colours; its export with every group open, and its print read back from a PDF; a list of the
// real database read in batches, joining its groups and sums as its rows arrive.
#include "framework/db/dataset.h"
#include "framework/forms/gridexport.h"
#include "framework/forms/gridprint.h"
#include "framework/forms/groupinggrid.h"
#include "framework/reports/pagereport.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "support/fetchbatch.h"
#include "support/testdatabase.h"
#include "support/testseams.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QScopeGuard>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Sprays: a date, a plot, an instruction and an amount.
void fill(TDataSet& ds)
{
    ds.addField(u"ADate"_s, ftDateTime).setDisplayLabel(u"Date"_s);
    ds.addField(u"FieldNo"_s, ftWideString, 10).setDisplayLabel(u"Plot"_s);
    ds.addField(u"FK"_s, ftInteger).setDisplayLabel(u"Instruction"_s);
    ds.addField(u"TotalAmount"_s, ftFloat).setDisplayLabel(u"Amount"_s);
    ds.CreateDataSet();
    struct Row { int day; const char* plot; int fk; double amount; };
    const Row rows[] = {{3, "7", 12, 2.5}, {1, "2", 10, 1.25}, {3, "1", 12, 4.0}, {1, "5", 11, 2.5}};
    for (const Row& r : rows) {
        ds.Append();
        ds.FieldByName(u"ADate"_s).setValue(QDateTime(QDate(2026, 5, r.day), QTime(0, 0)));
        ds.FieldByName(u"FieldNo"_s).setValue(QString::fromLatin1(r.plot));
        ds.FieldByName(u"FK"_s).setValue(r.fk);
        ds.FieldByName(u"TotalAmount"_s).setValue(r.amount);
        ds.Post();
    }
    ds.First();
}

const std::vector<TGridSummary> kSums{
    {u"FK"_s, TSummaryKind::Count, {}, true, true, true},
    {u"TotalAmount"_s, TSummaryKind::Sum, u"###,###.0"_s, true, true, true},
};

class GroupingGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Lang = 2;
        fill(m_rows);
        m_grid.setDataSet(&m_rows);
        m_grid.setSummaries(kSums);
        m_grid.resize(800, 400);
    }
    void TearDown() override { Lang = 1; }
    TGroupingModel& model() { return *m_grid.model(); }
    QString text(const QModelIndex& parent, int row, const QString& field)
    {
        return model().index(row, model().columnOf(field), parent).data().toString();
    }

    TDataSet m_rows;
    TGroupingGridView m_grid;
    ScriptedQuestions m_questions;
};

QByteArray unzip(const QString& file, const QString& member)
{
    QProcess p;
    p.start(u"unzip"_s, {u"-p"_s, file, member});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// The first sheet's rows, each its cells' texts in order.
QList<QStringList> sheetRows(const QString& file)
{
    QStringList shared;
    QXmlStreamReader strings(unzip(file, u"xl/sharedStrings.xml"_s));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"t"_s)
            shared << strings.readElementText();
    QList<QStringList> rows;
    QXmlStreamReader sheet(unzip(file, u"xl/worksheets/sheet1.xml"_s));
    QString type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == u"row"_s)
            rows.append(QStringList());
        else if (sheet.name() == u"c"_s)
            type = sheet.attributes().value(u"t"_s).toString();
        else if (sheet.name() == u"v"_s)
            rows.last() << (type == u"s"_s ? shared.value(sheet.readElementText().toInt()) : sheet.readElementText());
    }
    return rows;
}
} // namespace

TEST_F(GroupingGridTest, GroupsFollowTheirValuesWithCountsAndSums)
{
    EXPECT_EQ(model().rowCount(), 4);   // flat while nothing is grouped
    EXPECT_EQ(model().footerText(model().columnOf(u"TotalAmount"_s)), u"10.3"_s);
    EXPECT_EQ(model().footerText(model().columnOf(u"FK"_s)), u"4"_s);
    EXPECT_EQ(model().footerText(model().columnOf(u"FieldNo"_s)), QString());

    m_grid.groupBy(u"ADate"_s);
    ASSERT_EQ(model().rowCount(), 2);
    const QModelIndex first = model().index(0, 0);
    EXPECT_EQ(model().kindOf(first), TGroupingModel::GroupRow);
    // 1.25 and 2.5 come to 3.75, shown with one decimal.
    EXPECT_EQ(model().groupCaption(first), u"Date : 01/05/2026   (2 rows, Amount 3.8)"_s);
    ASSERT_EQ(model().rowCount(first), 3);   // two rows and the group's footer
    EXPECT_EQ(text(first, 0, u"FieldNo"_s), u"2"_s);   // the dataset's order within the group
    EXPECT_EQ(text(first, 1, u"FieldNo"_s), u"5"_s);
    EXPECT_EQ(model().kindOf(model().index(2, 0, first)), TGroupingModel::GroupFooterRow);
    EXPECT_EQ(text(first, 2, u"TotalAmount"_s), u"3.8"_s);
    EXPECT_EQ(text(first, 2, u"FK"_s), u"2"_s);
    EXPECT_EQ(model().footerText(model().columnOf(u"TotalAmount"_s)), u"10.3"_s);

    // A second level inside the first.
    m_grid.groupBy(u"FK"_s);
    const QModelIndex later = model().index(1, 0);
    ASSERT_EQ(model().rowCount(later), 2);   // one instruction and the footer
    const QModelIndex inner = model().index(0, 0, later);
    EXPECT_EQ(model().groupLevel(inner), 1);
    EXPECT_EQ(model().groupCaption(inner), u"Instruction : 12   (2 rows, Amount 6.5)"_s);
    EXPECT_EQ(m_grid.viewRowsInOrder(), (std::vector<int>{1, 3, 0, 2}));
    EXPECT_EQ(m_grid.groupFields(), (QStringList{u"ADate"_s, u"FK"_s}));
}

TEST_F(GroupingGridTest, TitleMenuAndGroupBoxGroupAndUngroup)
{
    const auto menuAction = [this](const QString& field, const QString& name) -> QAction* {
        QHeaderView& header = *m_grid.header();
        const int column = model().columnOf(field);
        Q_EMIT header.customContextMenuRequested(QPoint(header.sectionViewportPosition(column) + 2, 2));
        for (QAction* a : m_grid.titleMenu()->findChildren<QAction*>())
            if (a->objectName() == name)
                return a;
        return nullptr;
    };
    QAction* group = menuAction(u"FieldNo"_s, u"GroupByColumn"_s);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(), LangText(2681));
    group->trigger();
    m_grid.titleMenu()->hide();
    EXPECT_EQ(m_grid.groupFields(), QStringList{u"FieldNo"_s});
    EXPECT_EQ(model().rowCount(), 4);   // four plots
    EXPECT_TRUE(m_grid.view()->rootIsDecorated());

    auto* chip = m_grid.groupBox()->findChild<QToolButton*>(u"Group_FieldNo"_s);
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->text().startsWith(u"Plot"_s));
    chip->click();
    EXPECT_TRUE(m_grid.groupFields().isEmpty());
    EXPECT_FALSE(m_grid.groupBox()->findChild<QToolButton*>(u"Group_FieldNo"_s));

    // The quick list of columns shows and hides them.
    m_grid.setQuickColumns(10);
    QAction* plot = menuAction(u"FK"_s, u"Column_FieldNo"_s);
    ASSERT_NE(plot, nullptr);
    plot->setChecked(false);
    m_grid.titleMenu()->hide();
    EXPECT_TRUE(m_grid.view()->isColumnHidden(model().columnOf(u"FieldNo"_s)));
}

TEST_F(GroupingGridTest, CursorAndCurrentRowFollowEachOtherAndRowsTakeTheirColours)
{
    m_grid.groupBy(u"ADate"_s);
    m_rows.setRecNo(3);   // the third row: 01/05 is its group, grouped second
    EXPECT_EQ(model().viewRowOf(m_grid.view()->currentIndex()), 2);
    const QModelIndex row = model().indexOfViewRow(3);
    m_grid.view()->setCurrentIndex(row);
    EXPECT_EQ(m_rows.RecNo(), 4);
    EXPECT_EQ(m_rows.FieldByName(u"FieldNo"_s).asString(), u"5"_s);

    m_grid.setRowColor([this](int stored) {
        return m_rows.FieldByName(u"FK"_s).valueAtRow(stored).toInt() == 12 ? QColor(Qt::yellow) : QColor();
    });
    EXPECT_EQ(model().indexOfViewRow(0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(model().indexOfViewRow(1).data(Qt::BackgroundRole).isValid());

    // A changed value moves its row to its group.
    m_rows.setRecNo(2);
    m_rows.Edit();
    m_rows.FieldByName(u"ADate"_s).setValue(QDateTime(QDate(2026, 5, 3), QTime(0, 0)));
    m_rows.Post();
    EXPECT_EQ(model().rowCount(model().index(1, 0)), 4);   // three rows and the footer
}

TEST_F(GroupingGridTest, ExportWritesEveryGroupOpenWithItsFooters)
{
    QTemporaryDir dir;
    m_grid.view()->setColumnHidden(model().columnOf(u"FK"_s), true);
    m_grid.groupBy(u"ADate"_s);
    m_grid.collapseAll();
    const QString file = dir.filePath(u"sprays.xlsx"_s);
    ExportGridToXlsx(m_grid, file, false);
    const QList<QStringList> rows = sheetRows(file);
    const QList<QStringList> expected{
        {u"Date"_s, u"Plot"_s, u"Amount"_s},
        {u"Date : 01/05/2026   (2 rows, Amount 3.8)"_s},
        {u"01/05/2026"_s, u"2"_s, u"1.25"_s},
        {u"01/05/2026"_s, u"5"_s, u"2.5"_s},
        {u"3.8"_s},
        {u"Date : 03/05/2026   (2 rows, Amount 6.5)"_s},
        {u"03/05/2026"_s, u"7"_s, u"2.5"_s},
        {u"03/05/2026"_s, u"1"_s, u"4"_s},
        {u"6.5"_s},
        {u"10.3"_s},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(GroupingGridTest, PrintShowsTitlesGroupsAndTotals)
{
    QTemporaryDir dir;
    m_grid.groupBy(u"ADate"_s);
    TPageReport report;
    PrepareGridReport(report, m_grid, {.title = u"Spray diary"_s});
    EXPECT_EQ(report.pageSize.id(), QPageSize::Letter);
    EXPECT_EQ(report.orientation, QPageLayout::Landscape);
    EXPECT_DOUBLE_EQ(report.margins.left(), 12.7);
    const QString pdf = dir.filePath(u"grid.pdf"_s);
    ASSERT_TRUE(report.exportPdf(pdf));
    QProcess process;
    process.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString& expected : {u"Spray diary"_s, u"Instruction"_s, u"Date : 01/05/2026 (2 rows, Amount 3.8)"_s,
                                    u"10.3"_s})
        EXPECT_TRUE(text.simplified().contains(expected)) << qPrintable(expected) << "\n" << qPrintable(text);
    EXPECT_TRUE(QString(text).remove(u' ').contains(u"1/1"_s));   // the page numbers
    EXPECT_EQ(text.count(u"01/05/2026"_s), 3);   // the group's caption and its two rows
}

// --- a list read in batches ----------------------------------------------------------------

namespace {
// Twenty-three sprays of user 5 read in their order: plots "1" to "3" in turn, every fifth
// without a plot, and plot "0" only in the last row, so a later batch brings a group that goes
// before the others.
class GroupingGridFetchTest : public DatabaseTest {
protected:
    QString extraSchema() const override
    {
        return uR"sql(
CREATE TABLE TestSprays (Code INTEGER PRIMARY KEY, UserCode INTEGER, FieldNo NVARCHAR(10), FK INTEGER,
    TotalAmount REAL);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 23)
INSERT INTO TestSprays
SELECT i, 5, CASE WHEN i = 23 THEN '0' WHEN i % 5 = 0 THEN NULL ELSE CAST(i % 3 + 1 AS TEXT) END, 10 + i % 2, i * 0.5
FROM n;
)sql"_s;
    }
    QString extraProcedures() const override
    {
        return uR"sql(
-- procedure SPT_Sprays_s;1
SELECT Code, FieldNo, FK, TotalAmount FROM TestSprays WHERE UserCode = @PUser ORDER BY Code;
-- procedure SPT_SprayNotes_s;1
SELECT Code, FieldNo, substr('wwwwwwwwwwwwwwwwwwwwwwwwwwwwww', 1, Code) AS Note FROM TestSprays ORDER BY Code;
)sql"_s;
    }
    void open(TTvADODataSet& ds)
    {
        ds.CommandText = u"SPT_Sprays_s;1"_s;
        ds.setLockType(ltReadOnly);
        ds.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
        ds.setConnection(&conn());
        ds.Open();
        ds.setConnection(nullptr);
    }
};

// What the grid shows, every row of every group, open or not: each group's caption, whether its
// row spans and is open, its rows' and footer's cells, and the footer under the grid.
QStringList shown(TGroupingGridView& grid)
{
    TGroupingModel& model = *grid.model();
    QStringList out;
    const std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int r = 0; r < model.rowCount(parent); ++r) {
            const QModelIndex at = model.index(r, 0, parent);
            QString line(depth * 2, u' ');
            if (model.kindOf(at) == TGroupingModel::GroupRow) {
                out << line + model.groupCaption(at) + (grid.view()->isFirstColumnSpanned(r, parent) ? u" spans"_s : u""_s)
                           + (grid.view()->isExpanded(at) ? u" open"_s : u""_s);
                walk(at, depth + 1);
                continue;
            }
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.index(r, c, parent).data().toString();
            out << line + (model.kindOf(at) == TGroupingModel::GroupFooterRow ? u"footer "_s : u""_s) + cells.join(u'|');
        }
    };
    walk({}, 0);
    QStringList totals;
    for (int c = 0; c < model.columnCount(); ++c)
        totals << model.footerText(c);
    return out << u"total "_s + totals.join(u'|');
}
} // namespace

TEST_F(GroupingGridFetchTest, AListStillArrivingJoinsItsGroupsAndSumsAsItComes)
{
    Lang = 2;
    const auto restore = qScopeGuard([] { Lang = 1; });
    const QStringList groupings[] = {{}, {u"FieldNo"_s}, {u"FieldNo"_s, u"FK"_s}};
    for (const QStringList& groups : groupings) {
        SCOPED_TRACE(groups.join(u',').toStdString());
        QStringList whole;
        {
            FetchBatch rows(1000);
            TTvADODataSet ds;
            TGroupingGridView grid;
            grid.setSummaries(kSums);
            grid.setGroupFields(groups);
            grid.setDataSet(&ds);
            open(ds);
            ASSERT_FALSE(ds.isFetching());   // the whole list in its first batch
            whole = shown(grid);
        }
        // Five plots, none among them before the plot that comes last, the plot "0".
        const QStringList outer = whole.filter(QRegularExpression(u"^FieldNo"_s));
        if (!groups.isEmpty()) {
            ASSERT_EQ(outer.size(), 5);
            EXPECT_TRUE(outer[1].startsWith(u"FieldNo : 0 "_s)) << qPrintable(outer[1]);
        }
        for (const int batch : {1, 4, 22}) {
            SCOPED_TRACE(batch);
            FetchBatch rows(batch);
            TTvADODataSet ds;
            TGroupingGridView grid;
            QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
            grid.setSummaries(kSums);
            grid.setGroupFields(groups);
            grid.setDataSet(&ds);
            open(ds);
            // The first rows are shown without the rest being read: the sums are theirs so far,
            // and the groups stay closed while more may come.
            ASSERT_TRUE(ds.isFetching());
            EXPECT_EQ(ds.loadedCount(), batch);
            EXPECT_EQ(grid.model()->footerText(grid.model()->columnOf(u"FK"_s)), QString::number(batch));
            EXPECT_FALSE(shown(grid).join(u'\n').contains(u" open"_s));

            letRowsArrive(ds);
            EXPECT_EQ(shown(grid), whole);
            EXPECT_EQ(grid.model()->viewRowOf(grid.view()->currentIndex()), 0);   // still on the first row
        }
    }
    // The total of a list still arriving is the footer's, of the rows read so far: asking for
    // it reads nothing on. Once the rest is in, it is of every row.
    FetchBatch rows(2);
    TTvADODataSet ds;
    TGroupingGridView grid;
    grid.setSummaries(kSums);
    grid.setDataSet(&ds);
    open(ds);
    EXPECT_DOUBLE_EQ(grid.model()->total(u"TotalAmount"_s, TSummaryKind::Sum), (1 + 2) * 0.5);
    EXPECT_TRUE(ds.isFetching());
    letRowsArrive(ds);
    EXPECT_DOUBLE_EQ(grid.model()->total(u"TotalAmount"_s, TSummaryKind::Sum), 23 * 24 / 2 * 0.5);
    EXPECT_EQ(grid.model()->footerText(grid.model()->columnOf(u"TotalAmount"_s)), u"138.0"_s);
}

TEST_F(GroupingGridFetchTest, AFittedGridFitsTheRowsThatArriveInTheirGroups)
{
    // A note that grows row by row, so each batch brings a wider one, into groups old and new.
    const auto widths = [this](int batch) {
        FetchBatch rows(batch);
        TTvADODataSet ds;
        ds.CommandText = u"SPT_SprayNotes_s;1"_s;
        ds.setLockType(ltReadOnly);
        ds.setConnection(&conn());
        TGroupingGridView grid;
        grid.resize(900, 400);
        grid.setGroupFields({u"FieldNo"_s});
        grid.setDataSet(&ds);
        ds.Open();
        ds.setConnection(nullptr);
        grid.fitColumns();
        const int note = grid.model()->columnOf(u"Note"_s);
        const int first = grid.view()->columnWidth(note);
        letRowsArrive(ds);
        EXPECT_FALSE(ds.isFetching());
        return std::pair(first, grid.view()->columnWidth(note));
    };
    const int whole = widths(1000).second;
    for (const int batch : {1, 4}) {
        SCOPED_TRACE(batch);
        const auto [first, last] = widths(batch);
        EXPECT_LT(first, whole);
        EXPECT_EQ(last, whole);
    }
}
