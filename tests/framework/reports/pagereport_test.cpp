// The page-report layer printed to PDF and read back with pdftotext: bands in their order over
// pages, groups and sums, page numbers, right-to-left placement, stretching bands, the report
// holder whose preview closes it, printing to a printer by name, and the preview: its exports,
// and its right-to-left texts as the PDF has them.
#include "framework/db/dataset.h"
#include "framework/reports/pagereport.h"
#include "framework/reports/tvbasicrptfrm.h"
#include "support/pageprintcapture.h"
#include "support/pdftext.h"
#include "support/sheetread.h"
#include "support/testseams.h"

#include "framework/db/dberror.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The first amount ("1,234.5") in a line.
QString amountIn(const QString& line)
{
    // The digit after the point is required, so whole numbers are passed over. A line without an
    // amount gives an empty string.
    static const QRegularExpression number(u"\\d{1,3}(,\\d{3})*\\.\\d"_s);
    return number.match(line).captured();
}

// Uses the mask of the report's own sums, so expected and printed text can be compared as strings.
QString groupSum(double sum) { return formatFloatMask(sum, u"###,##0.0"_s); }

const QString plots[] = {u"צפון"_s, u"South"_s, u"מזרח"_s};
constexpr int RowsPerPlot = 30;

// Deliveries: 30 rows on each of three plots, products in Hebrew and English, amount 12.5 × n.
void makeDeliveries(TDataSet& ds, int rowsPerPlot = RowsPerPlot)
{
    ds.addField(u"Plot"_s, ftWideString, 30);
    ds.addField(u"Code"_s, ftWideString, 10);
    ds.addField(u"Product"_s, ftWideString, 30);
    ds.addField(u"Amount"_s, ftFloat);
    ds.CreateDataSet();
    // The counter runs on across the plots, so codes and amounts do not repeat: with 30 rows each,
    // they go from R001 with 12.5 to R090 with 1,125.0.
    int n = 0;
    for (const QString& plot : plots) {
        for (int i = 0; i < rowsPerPlot; ++i) {
            ++n;
            ds.Append();
            ds.FieldByName(u"Plot"_s).setValue(plot);
            ds.FieldByName(u"Code"_s).setValue(u"R%1"_s.arg(n, 3, 10, QChar(u'0')));
            // Odd rows are in Hebrew and even rows in English, so any two neighbouring rows show
            // both.
            ds.FieldByName(u"Product"_s).setValue(n % 2 ? u"עגבניה"_s : u"Tomato"_s);
            ds.FieldByName(u"Amount"_s).setValue(12.5 * n);
            ds.Post();
        }
    }
    ds.First();
}

// Every band kind over the deliveries, grouped by plot.
void defineDeliveryReport(TPageReport& report, TDataSet& ds)
{
    // Boxes are x, y, width and height in millimetres. Columns on the right are placed back from
    // w, so they stay at the right edge whatever the page's width.
    const double w = report.printableWidth();
    report.title = u"דוח משלוחים"_s;
    report.dataSet = &ds;
    report.addBand(TReportBandKind::PageHeader, 10).addSysData({0, 0, w, 8}, u"[REPORTTITLE]"_s);
    TReportBand& title = report.addBand(TReportBandKind::Title, 15);
    title.addLabel({0, 0, w, 7}, u"Season summary"_s);
    title.addSysData({0, 7, w, 7}, u"תאריך [DATE]"_s);
    TReportBand& columns = report.addBand(TReportBandKind::ColumnHeader, 7);
    columns.addLabel({w - 40, 0, 40, 7}, u"מוצר"_s);
    columns.addLabel({0, 0, 40, 7}, u"Amount"_s);
    // A group lasts while Plot keeps its value, which works because makeDeliveries() adds the rows
    // plot by plot.
    TReportBand& group = report.addGroupHeader(u"Plot"_s, 8);
    group.addLabel({w - 30, 0, 30, 8}, u"חלקה"_s);
    group.addDBText({w - 80, 0, 50, 8}, ds, u"Plot"_s);
    TReportBand& detail = report.addBand(TReportBandKind::Detail, 6);
    detail.addDBText({w - 40, 0, 40, 6}, ds, u"Product"_s);
    detail.addDBText({w - 80, 0, 30, 6}, ds, u"Code"_s);
    detail.addDBText({0, 0, 40, 6}, ds, u"Amount"_s, u"###,##0.0"_s);
    // The footer belongs to the group header's band, so it closes each plot. It prints after the
    // plot's last row and must still name that plot, not the next one.
    TReportBand& footer = group.addFooter(8);
    footer.addLabel({w - 30, 0, 30, 8}, u"סה\"כ לחלקה"_s);
    footer.addDBText({w - 80, 0, 50, 8}, ds, u"Plot"_s);
    // The same kind of sum covers one plot here and the whole report in the summary. With 30 rows
    // a plot, the plots give 5,812.5, 17,062.5 and 28,312.5, and the summary 51,187.5.
    footer.addSum({0, 0, 40, 8}, ds, u"Amount"_s, u"###,##0.0"_s);
    TReportBand& summary = report.addBand(TReportBandKind::Summary, 10);
    summary.addLabel({w - 40, 0, 40, 8}, u"סה\"כ כללי"_s);
    summary.addSum({0, 0, 40, 8}, ds, u"Amount"_s, u"###,##0.0"_s);
    report.addBand(TReportBandKind::PageFooter, 8).addSysData({0, 0, w, 8}, u"Page [PAGENUMBER] of [PAGECOUNT]"_s);
}

// Gives each test its own temporary folder for the files it prints, removed again with the
// fixture.
class PageReportTest : public ::testing::Test {
protected:
    QString pdfPath(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};
} // namespace

TEST(PageReport, DisplayMasks)
{
    struct Case { const char* mask; double value; const char* text; };
    // The less obvious results: optional # digits vanish, so 2.0 gives "2" and a zero under "#"
    // gives nothing. Rounding comes before grouping, so 999.5 becomes "1,000". A negative value
    // that rounds to zero loses its sign, and the percent sign is plain text that does not
    // multiply by 100.
    const Case cases[] = {
        {"###,##0", 1234.56, "1,235"},          {"###,##0.#", 2.0, "2"},
        {"###,##0.#", 1234.56, "1,234.6"},      {"##0.000", 1.5, "1.500"},
        {"##0 %", 45.4, "45 %"},                {"###,###,##0.00", -1234567.891, "-1,234,567.89"},
        {"###,##0", -0.4, "0"},                 {"#", 0, ""},
        {"0.0#", 3.14159, "3.14"},              {"0.0#", 3.1, "3.1"},
        {"###,##0", 999.5, "1,000"},            {"#,##0.00", 0.005, "0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(formatFloatMask(c.value, QString::fromLatin1(c.mask)), QString::fromLatin1(c.text));
    }
}

TEST_F(PageReportTest, GroupedReportPagesWithFootersAfterEachGroupAndSummaryLast)
{
    TDataSet ds;
    makeDeliveries(ds);
    // Moves off the first record, so that the check after the export can tell a restored position
    // from a mere return to the start.
    ds.setRecNo(5);
    TPageReport report;
    defineDeliveryReport(report, ds);

    ASSERT_TRUE(report.exportPdf(pdfPath(u"deliveries.pdf"_s)));
    // A plot takes 8 + 30 × 6 + 8 = 196 mm, so three take 588 mm. With the title, the summary and
    // the bands repeated on each page, that is more than two A4 pages hold.
    EXPECT_EQ(report.pageCount(), 3);
    EXPECT_EQ(ds.RecNo(), 5);   // the caller's record is kept
    const QStringList pages = pdfPages(pdfPath(u"deliveries.pdf"_s));
    ASSERT_EQ(pages.size(), 3);

    const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        // The spaces that pdftotext puts between words depend on the placement, so the text is
        // compared without them and the expected strings are written run together.
        const QString page = compact(pages[p]);
        EXPECT_TRUE(page.contains(u"דוחמשלוחים"_s));                      // page header on every page
        EXPECT_TRUE(page.contains(u"מוצר"_s) && page.contains(u"Amount"_s));   // column header too
        EXPECT_TRUE(page.contains(u"Page%1of3"_s.arg(p + 1)));
        EXPECT_EQ(page.contains(u"Seasonsummary"_s), p == 0);              // the title on the first only
        EXPECT_EQ(page.contains(today), p == 0);
        EXPECT_TRUE(page.contains(u"עגבניה"_s) && page.contains(u"Tomato"_s));
        EXPECT_EQ(page.contains(u"סה\"ככללי"_s), p == 2);                  // the summary on the last only
    }

    // What the pages show, in order: group headers, rows, group footers (with their own plot
    // and sum), and the summary with the grand total.
    QStringList expected;
    double total = 0;
    int n = 0;
    // Works the expected lines out from the same formula as makeDeliveries(), separately from the
    // report's own summing.
    for (const QString& plot : plots) {
        expected << u"H "_s + plot;
        double sum = 0;
        for (int i = 0; i < RowsPerPlot; ++i) {
            ++n;
            sum += 12.5 * n;
            expected << u"R%1 %2"_s.arg(n, 3, 10, QChar(u'0')).arg(formatFloatMask(12.5 * n, u"###,##0.0"_s));
        }
        total += sum;
        expected << u"F "_s + plot + u" "_s + groupSum(sum);
    }
    expected << u"S "_s + groupSum(total);

    static const QRegularExpression code(u"R\\d{3}"_s);
    QStringList seen;
    for (const QString& page : pages) {
        for (const QString& line : page.split(u'\n')) {
            const QString tight = compact(line);
            // Gives the plot named on the line. The "?" for a line without one keeps that line in
            // the list, so it shows up as a difference instead of being lost.
            const auto plotIn = [&] {
                for (const QString& plot : plots)
                    if (tight.contains(plot))
                        return plot;
                return u"?"_s;
            };
            // Without spaces, a code and an amount can touch: "R00112.5" would be read as 112.5.
            // Putting a bar in place of the code keeps the two apart, and the amount comes out as
            // 12.5.
            const auto amount = [&] { return amountIn(QString(tight).replace(code, u"|"_s)); };
            // The order of these tests matters. The footer's label contains the word of the
            // header's label, so the footer is tested first; otherwise each footer would count as
            // another header. Lines that match none, such as page headers, are left out.
            if (const auto m = code.match(tight); m.hasMatch())
                seen << m.captured() + u" "_s + amount();
            else if (tight.contains(u"סה\"כלחלקה"_s))
                seen << u"F "_s + plotIn() + u" "_s + amount();
            else if (tight.contains(u"חלקה"_s))
                seen << u"H "_s + plotIn();
            else if (tight.contains(u"סה\"ככללי"_s))
                seen << u"S "_s + amount();
        }
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(PageReportTest, PrintingAsksThePrinterAndPrintsNothingWhenCancelled)
{
    TDataSet ds;
    makeDeliveries(ds, 3);
    TPageReport report;
    defineDeliveryReport(report, ds);
    ScriptedQuestions questions;
    // The path differs between the two passes, so a file from one cannot be taken for the result
    // of the other.
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "printer chosen" : "cancelled");
        const QString path = pdfPath(u"printed%1.pdf"_s.arg(chosen));
        QString asked;
        questions.dialogHandler = [&](QDialog& dialog) {
            auto* choice = qobject_cast<QPrintDialog*>(&dialog);
            // A dialog of another kind is turned down, which leaves asked empty and fails the
            // title check below.
            if (!choice)
                return int(QDialog::Rejected);
            asked = choice->windowTitle();
            // The printer the user picks: a file printer, so the test can read what came out.
            choice->printer()->setOutputFormat(QPrinter::PdfFormat);
            // The file is set up for the cancelled pass too, so its absence afterwards shows that
            // the answer was respected and not that there was nowhere to print.
            choice->printer()->setOutputFileName(path);
            return int(chosen ? QDialog::Accepted : QDialog::Rejected);
        };
        EXPECT_EQ(report.printChoosingPrinter(), chosen);
        EXPECT_EQ(asked, report.title);
        EXPECT_EQ(QFile::exists(path), chosen);
        if (chosen) {
            EXPECT_TRUE(compact(pdfPages(path).value(0)).contains(u"דוחמשלוחים"_s));
        }
    }
}

TEST_F(PageReportTest, EmptyDatasetPrintsOnePageOnlyWhenPrintedEvenWhenEmpty)
{
    struct Case { bool printIfEmpty; bool printed; };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.printIfEmpty);
        TDataSet ds;
        // No rows, but the fields exist, so the bands can still be bound to them.
        makeDeliveries(ds, 0);
        TPageReport report;
        defineDeliveryReport(report, ds);
        report.printIfEmpty = c.printIfEmpty;
        const QString path = pdfPath(u"empty%1.pdf"_s.arg(c.printIfEmpty));

        EXPECT_EQ(report.exportPdf(path), c.printed);
        EXPECT_EQ(QFile::exists(path), c.printed);
        // A report that was not printed has no file to read.
        if (!c.printed)
            continue;
        const QStringList pages = pdfPages(path);
        ASSERT_EQ(pages.size(), 1);
        const QString page = compact(pages[0]);
        for (const QString& shown : {u"דוחמשלוחים"_s, u"Seasonsummary"_s, u"מוצר"_s, u"Page1of1"_s})
            EXPECT_TRUE(page.contains(shown)) << shown.toStdString();
        // This word is part of both the header's and the footer's label, so one check covers both
        // bands.
        EXPECT_FALSE(page.contains(u"חלקה"_s));   // no group without records
        bool summary = false;
        // The zero is looked for on the summary's own line, so that an amount elsewhere on the
        // page cannot satisfy the check.
        for (const QString& line : pages[0].split(u'\n'))
            if (compact(line).contains(u"סה\"ככללי"_s))
                summary = amountIn(compact(line)) == u"0.0"_s;
        EXPECT_TRUE(summary);
    }
}

TEST_F(PageReportTest, AlignmentFollowsTheDirectionUnlessAbsolute)
{
    // The last member tells whether the text ends up right of the page's middle. It is not used
    // for the centred case, which is compared with the middle itself.
    struct Case { Qt::LayoutDirection direction; Qt::Alignment alignment; bool right; };
    const Case cases[] = {
        {Qt::RightToLeft, Qt::AlignLeading, true},
        {Qt::RightToLeft, Qt::AlignTrailing, false},
        {Qt::RightToLeft, Qt::AlignRight, false},   // Qt's meaning: the trailing edge
        {Qt::RightToLeft, Qt::AlignRight | Qt::AlignAbsolute, true},
        {Qt::RightToLeft, Qt::AlignHCenter, false},
        {Qt::LeftToRight, Qt::AlignLeading, false},
        {Qt::LeftToRight, Qt::AlignRight, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        TPageReport report;
        report.direction = c.direction;
        TReportBand& band = report.addBand(TReportBandKind::Title, 10);
        // The label is as wide as the printable area, so only the alignment decides where the
        // short word goes.
        band.addLabel({0, 0, report.printableWidth(), 10}, u"שלום"_s).alignment = c.alignment | Qt::AlignVCenter;
        const QString path = pdfPath(u"align.pdf"_s);
        ASSERT_TRUE(report.exportPdf(path));

        // With -bbox, pdftotext gives each word's box in points instead of plain text.
        const QString html = pdfPages(path, {u"-bbox"_s}).join(QString());
        static const QRegularExpression word(u"<word xMin=\"([\\d.]+)\"[^>]*xMax=\"([\\d.]+)\""_s);
        // The two edges start beyond any real position and close in on the union of the boxes. If
        // no box is found, right stays at -1 and the assertion below stops the test.
        double left = 1e9;   // pdftotext boxes Hebrew letter by letter
        double right = -1;
        for (const auto& m : word.globalMatch(html)) {
            left = std::min(left, m.captured(1).toDouble());
            right = std::max(right, m.captured(2).toDouble());
        }
        ASSERT_GT(right, 0) << html.toStdString();
        const double middle = (left + right) / 2;
        // The middle is 297.5 points. The centred text may be 3 points off it, about a millimetre.
        const double pageMiddle = 595.0 / 2;   // A4 in points
        if (c.alignment & Qt::AlignHCenter)
            EXPECT_NEAR(middle, pageMiddle, 3);
        else
            EXPECT_EQ(middle > pageMiddle, c.right) << middle;
    }
}

TEST(PageReport, BandsStretchAndMoveWholeToTheNextPage)
{
    // Three items, each a band of 25 lines (about 105 mm): two fit on a page, the third moves.
    struct Case { bool autoStretch; int pages; };
    // Without stretching, each band keeps its 5 mm whatever its text needs, so the three items fit
    // on one page.
    for (const Case c : {Case{true, 2}, Case{false, 1}}) {
        SCOPED_TRACE(c.autoStretch);
        TPageReport report;
        report.itemCount = 3;
        std::vector<int> pageOfItem;
        TReportBand& detail = report.addBand(TReportBandKind::Detail, 5);
        TReportLabel& memo = detail.addLabel({0, 0, 100, 5}, QStringList(25, u"שורה"_s).join(u'\n'));
        memo.wordWrap = true;
        memo.autoStretch = c.autoStretch;
        // The callback runs whenever the item is laid out, so it records the page at that moment.
        // Its list is filled by prepare() and can be read only after it.
        detail.addExpr({100, 0, 20, 5}, [&] {
            pageOfItem.push_back(report.pageNumber());
            return QString::number(report.recordNumber());
        });
        EXPECT_EQ(report.prepare(), c.pages);
        // The page an item is laid out on (once more when it moved on).
        EXPECT_EQ(pageOfItem.back(), c.pages);
    }
}

TEST(PageReport, GroupHeaderThatForcesANewPageStartsEachGroupOnItsOwn)
{
    TDataSet ds;
    makeDeliveries(ds, 2);
    TPageReport report;
    report.dataSet = &ds;
    report.addBand(TReportBandKind::Title, 20);
    // The break applies from the second group on: the first one stays under the title on page 1,
    // so three groups make three pages and not four.
    report.addGroupHeader(u"Plot"_s, 8).forceNewPage = true;
    std::vector<std::pair<QString, int>> placed;
    // BeforePrint serves here to note where each row goes. It returns true so that the band is
    // printed.
    report.addBand(TReportBandKind::Detail, 6).BeforePrint = [&](TReportBand&) {
        placed.emplace_back(ds.FieldByName(u"Plot"_s).asString(), report.pageNumber());
        return true;
    };
    EXPECT_EQ(report.prepare(), 3);
    const std::vector<std::pair<QString, int>> expected = {
        {plots[0], 1}, {plots[0], 1}, {plots[1], 2}, {plots[1], 2}, {plots[2], 3}, {plots[2], 3}};
    EXPECT_EQ(placed, expected);
}

TEST_F(PageReportTest, SubDetailPrintsItsHeaderAndFooterOnlyWhenItHasRows)
{
    TDataSet workers;
    workers.addField(u"Code"_s, ftInteger);
    workers.addField(u"Name"_s, ftWideString, 30);
    workers.CreateDataSet();
    TDataSet days;
    days.addField(u"Worker"_s, ftInteger);
    days.addField(u"Hours"_s, ftFloat);
    days.CreateDataSet();
    const std::pair<int, QString> names[] = {{1, u"Avi"_s}, {2, u"Dana"_s}, {3, u"Rami"_s}};
    for (const auto& [code, name] : names) {
        workers.Append();
        workers.FieldByName(u"Code"_s).setValue(code);
        workers.FieldByName(u"Name"_s).setValue(name);
        workers.Post();
    }
    // Worker 2 has no days, which is the case that must print neither header nor footer.
    const std::pair<int, double> hours[] = {{1, 8.0}, {1, 7.5}, {3, 9.0}, {3, 4.0}, {3, 1.0}};
    for (const auto& [worker, amount] : hours) {
        days.Append();
        days.FieldByName(u"Worker"_s).setValue(worker);
        days.FieldByName(u"Hours"_s).setValue(amount);
        days.Post();
    }

    TPageReport report;
    report.direction = Qt::LeftToRight;
    report.dataSet = &workers;
    TReportBand& worker = report.addBand(TReportBandKind::Detail, 8);
    worker.addDBText({0, 0, 60, 8}, workers, u"Name"_s);
    // Runs before each worker's band and narrows days to that worker, so the sub-detail that
    // follows goes over the right rows. For Dana the filter leaves none.
    worker.BeforePrint = [&](TReportBand&) {
        days.setFilter(u"Worker = "_s + workers.FieldByName(u"Code"_s).asString());
        days.setFiltered(true);
        return true;
    };
    TReportBand& day = report.addSubDetail(days, 6);
    day.addDBText({10, 0, 30, 6}, days, u"Hours"_s, u"0.0"_s);
    day.addHeader(6).addLabel({10, 0, 60, 6}, u"Days"_s);
    TReportBand& dayFooter = day.addFooter(6);
    dayFooter.addLabel({10, 0, 30, 6}, u"Total hours"_s);
    // The master ties the sum to the rows of the sub-detail instead of the workers. It starts
    // again for each worker: 8.0 + 7.5 gives 15.5 for Avi, and 9.0 + 4.0 + 1.0 gives 14.0 for
    // Rami.
    dayFooter.addSum({50, 0, 30, 6}, days, u"Hours"_s, u"0.0"_s).master = &day;

    ASSERT_TRUE(report.exportPdf(pdfPath(u"workers.pdf"_s)));
    QStringList lines;
    // Blank lines are dropped and runs of spaces become one, because both depend only on the
    // layout. The order of the remaining lines is what the test is about.
    for (const QString& line : pdfPages(pdfPath(u"workers.pdf"_s)).join(QString()).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    const QStringList expected = {u"Avi"_s, u"Days"_s, u"8.0"_s, u"7.5"_s, u"Total hours 15.5"_s,
                                  u"Dana"_s,
                                  u"Rami"_s, u"Days"_s, u"9.0"_s, u"4.0"_s, u"1.0"_s, u"Total hours 14.0"_s};
    EXPECT_EQ(lines, expected);
}

TEST(TvBasicRptFrm, ReportIsSetUpAsTheHolderDeclares)
{
    TTvBasicRptFrm holder;
    const TPageReport& r = holder.QR1;
    EXPECT_TRUE(r.pageSize.isEquivalentTo(QPageSize(QPageSize::A4)));
    EXPECT_EQ(r.orientation, QPageLayout::Portrait);
    EXPECT_EQ(r.margins, QMarginsF(10, 10, 10, 10));
    EXPECT_TRUE(r.firstPageHeader && r.lastPageFooter && r.printIfEmpty);
    EXPECT_EQ(r.font.families().value(0), u"David CLM"_s);
    ASSERT_NE(holder.phBand, nullptr);
    EXPECT_EQ(holder.phBand->kind(), TReportBandKind::GroupHeader);
    // The height is 40 pixels at 96 to the inch, turned into millimetres: 40 × 25.4 / 96 is about
    // 10.58.
    EXPECT_NEAR(holder.phBand->height, 40 * 25.4 / 96, 1e-9);
}

TEST(TvBasicRptFrm, ClosingThePreviewClosesTheHolder)
{
    ScriptedQuestions questions;
    // Stays at -1 if the preview widget is not found, so a missing preview cannot pass for an
    // empty one.
    int previewPages = -1;
    questions.dialogHandler = [&](QDialog& dialog) {
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(&dialog), nullptr);
        if (view) {
            // Asks for the pages to be generated now, as the handler needs their count before it
            // returns.
            view->updatePreview();
            previewPages = view->pageCount();
        }
        return int(QDialog::Rejected);
    };
    TTvBasicRptFrm holder;
    // Without a dataset, the detail band is printed itemCount times.
    holder.QR1.itemCount = 60;
    holder.phBand->addLabel({0, 0, 50, 8}, u"כותרת"_s);
    holder.QR1.addBand(TReportBandKind::Detail, 10).addExpr({0, 0, 50, 10}, [&] {
        return QString::number(holder.QR1.recordNumber());
    });
    holder.show();
    ASSERT_TRUE(holder.isVisible());

    holder.Preview();
    // The first page holds the group header and 26 rows, and a further page at most 27. Two pages
    // therefore reach only 53 of the 60 rows.
    EXPECT_EQ(previewPages, 3);   // 10.6 mm + 60 × 10 mm over 277 mm pages
    EXPECT_FALSE(holder.isVisible());
}

// A holder the screen registry opens is shown on its own: it shows its preview instead, and is
// gone after it, also when there was nothing to print or the preview failed.
TEST(TvBasicRptFrm, ShownOnItsOwnItShowsItsPreviewInsteadAndIsGoneAfter)
{
    // Combines the two settings under test: show the preview on being shown, and delete the object
    // on closing.
    struct Holder : TTvBasicRptFrm {
        Holder()
        {
            previewWhenShown = true;
            setAttribute(Qt::WA_DeleteOnClose);
        }
    };
    // The last member is how often the preview opens. A failing preview counts too, since it fails
    // only after it was opened.
    struct Case {
        const char* name;
        int rows;
        bool printIfEmpty;
        bool fails;
        int previews;
    };
    const Case cases[] = {
        {"rows", 2, false, false, 1},
        {"no rows", 0, false, false, 0},
        {"no rows, printed even so", 0, true, false, 1},
        {"the preview fails", 2, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedQuestions questions;
        int previews = 0;
        questions.dialogHandler = [&](QDialog& dialog) {
            EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(&dialog), nullptr);
            ++previews;
            // Thrown out of the dialog handler to play a printer failure while the preview is
            // open. It must end as one reported error, with the holder still freed.
            if (c.fails)
                throw TDbError(u"המדפסת אינה זמינה"_s);
            return int(QDialog::Rejected);
        };
        TDataSet rows;
        rows.addField(u"Code"_s, ftInteger);
        rows.CreateDataSet();
        for (int i = 1; i <= c.rows; ++i) {
            rows.Append();
            rows.FieldByName(u"Code"_s).setValue(i);
            rows.Post();
        }
        // A QPointer turns null when its object is destroyed, which is how the test sees that the
        // holder is gone.
        QPointer<Holder> holder = new Holder;
        holder->QR1.dataSet = &rows;
        holder->QR1.printIfEmpty = c.printIfEmpty;
        holder->QR1.addBand(TReportBandKind::Detail, 10).addDBText({0, 0, 50, 10}, rows, u"Code"_s);
        holder->show();
        // Lets work queued by show() run first. The deferred deletion is then delivered
        // separately, since processEvents() alone would leave it waiting here.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(previews, c.previews);
        EXPECT_TRUE(holder.isNull());
        EXPECT_EQ(questions.errors.size(), c.fails ? 1 : 0);
        // Does nothing when the holder is already gone. If the check above failed, it frees the
        // holder while the dataset that its report points at still exists.
        delete holder.data();
    }
}

TEST_F(PageReportTest, PrintingToAPrinterByNameGoesThroughTheSeamWithItsCopies)
{
    TDataSet ds;
    makeDeliveries(ds, 3);
    TPageReport report;
    defineDeliveryReport(report, ds);
    // Receives the jobs that printTo() sends, with their settings and a PDF of the pages, so no
    // real printer is needed.
    PagePrintCapture printers;

    ASSERT_TRUE(report.printTo(u"Office"_s, 2));
    ASSERT_EQ(printers.jobs.size(), 1);
    const TPagePrintJob& job = printers.jobs[0];
    EXPECT_EQ(job.printer, u"Office"_s);
    EXPECT_EQ(job.copies, 2);
    EXPECT_EQ(job.title, u"דוח משלוחים"_s);
    EXPECT_TRUE(job.layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A4)));
    EXPECT_EQ(job.layout.orientation(), QPageLayout::Portrait);
    // Nine rows fit on one page, so the first and only sheet has the title, the last code R009 and
    // "Page 1 of 1".
    const QString sheet = compact(pdfPages(printers.files[0]).join(u'\n'));
    EXPECT_TRUE(sheet.contains(u"דוחמשלוחים"_s) && sheet.contains(u"R009"_s) && sheet.contains(u"Page1of1"_s));

    // A printer that refuses says why, and nothing counts as printed.
    printers.refusal = u"The printer is out of paper"_s;
    // A refusal arrives as an exception, unlike an empty report, which returns false further down.
    // ADD_FAILURE() is reached only when nothing was thrown.
    try {
        report.printTo(u"Office"_s);
        ADD_FAILURE() << "a refused job went through";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), printers.refusal);
    }
    EXPECT_EQ(printers.jobs.size(), 1);

    // Nothing to print is no job at all.
    printers.refusal.clear();
    // The refusal was cleared just before, so the false result below comes from the missing rows
    // alone.
    TDataSet none;
    makeDeliveries(none, 0);
    TPageReport empty;
    defineDeliveryReport(empty, none);
    empty.printIfEmpty = false;
    EXPECT_FALSE(empty.printTo(u"Office"_s));
    EXPECT_EQ(printers.jobs.size(), 1);
}

TEST_F(PageReportTest, ThePreviewExportsItsPagesToAnHtmlPageAndASpreadsheet)
{
    TDataSet ds;
    makeDeliveries(ds);
    TPageReport report;
    // Adds the page header first and the title second, which makes the title bands()[1] for the
    // line that is added next.
    defineDeliveryReport(report, ds);
    // A line under the title: pictures go into the HTML as they print.
    report.bands()[1]->addShape({0, 14, report.printableWidth(), 1}, TReportShape::HorizontalLine);
    const int pages = report.prepare();
    ASSERT_EQ(pages, 3);

    struct Export { const char* action; const char* file; };
    const Export exports[] = {{"ExportHtmlAct", "out.html"}, {"ExportXlsAct", "out.xlsx"}};
    ScriptedQuestions questions;
    QStringList proposed;
    QString path;
    // One handler answers both kinds of dialog. The preview comes first and triggers the exports;
    // each of them opens a file dialog, which enters this handler again from inside trigger().
    questions.dialogHandler = [&](QDialog& dialog) {
        if (auto* save = qobject_cast<QFileDialog*>(&dialog)) {
            // The proposed name is noted before selectFile() replaces it with the path in the
            // temporary folder.
            proposed << QFileInfo(save->selectedFiles().value(0)).fileName();
            save->selectFile(path);
            // QFileDialog makes accept() protected, while it is public in QDialog, hence the cast.
            static_cast<QDialog*>(save)->accept();
            return save->result();
        }
        for (const Export& e : exports) {
            // Set before the action is triggered, because the nested call for the file dialog
            // reads it.
            path = pdfPath(QString::fromLatin1(e.file));
            auto* action = dialog.findChild<QAction*>(QString::fromLatin1(e.action));
            EXPECT_NE(action, nullptr) << e.action;
            if (action)
                action->trigger();
        }
        return int(QDialog::Rejected);
    };
    report.preview();
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    // Both names are the report's title with the extension of the format, in the order of the
    // exports.
    EXPECT_EQ(proposed, (QStringList{u"דוח משלוחים.html"_s, u"דוח משלוחים.xlsx"_s}));

    QFile html(pdfPath(u"out.html"_s));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(page.startsWith(u"<!DOCTYPE html>\n<html dir=\"rtl\">"_s));
    EXPECT_EQ(page.count(u"<section class=\"page\">"_s), 3);
    EXPECT_EQ(page.count(u"data:image/png;base64,"_s), 1);   // the line, on the first page
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(page.contains(u">Page %1 of 3</div>"_s.arg(p))) << p;
    // Hebrew keeps to the right in a right-to-left report; what is set absolute keeps its side.
    static const QRegularExpression product(u"<div style=\"([^\"]*)\">מוצר</div>"_s);
    const QString look = product.match(page).captured(1);
    EXPECT_TRUE(look.contains(u"text-align:right"_s)) << look.toStdString();
    // The label starts at w - 40 inside the printable area, and the left margin adds 10 mm. A
    // printable width of 190 mm gives "left:160.00mm".
    EXPECT_TRUE(look.contains(u"left:%1mm"_s.arg(QString::number(report.printableWidth() - 40 + 10, 'f', 2))))
        << look.toStdString();
    // The last row is number 90, with 12.5 × 90 = 1,125.0.
    EXPECT_TRUE(page.contains(u">R090</div>"_s) && page.contains(u">1,125.0</div>"_s));

    // The sheet: a row for each line of texts, a column for each right edge, numbers as numbers.
    const QMap<QString, SheetCell> cells = readSheetCells(pdfPath(u"out.xlsx"_s));
    QString rowOfFirst;
    // Finds the sheet row of the first delivery by its code. Removing the letters from a key such
    // as C7 leaves the row, 7.
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        if (it->value == u"R001"_s)
            rowOfFirst = QString(it.key()).remove(QRegularExpression(u"[A-Z]"_s));
    ASSERT_FALSE(rowOfFirst.isEmpty());
    QStringList row;
    for (const QString& column : {u"A"_s, u"B"_s, u"C"_s, u"D"_s}) {
        const SheetCell cell = cells.value(column + rowOfFirst);
        // The # marks a cell stored as a number, so 12.5 saved as text would not match.
        row << cell.value + (cell.number ? u"#"_s : QString());
    }
    // The report's texts have four right edges, taken from the right: w, w - 30, w - 50 and 40.
    // They become columns A to D. B is empty in this row because only the plot names of the group
    // bands end at w - 30.
    EXPECT_EQ(row, (QStringList{u"עגבניה"_s, QString(), u"R001"_s, u"12.5#"_s}));
    QStringList filled;
    for (const SheetCell& cell : cells)
        if (cell.value.startsWith(u"Page "_s))
            filled << cell.value;
    // The map is ordered by cell name as text, where A10 comes before A9, so the page numbers are
    // sorted before comparing.
    filled.sort();
    EXPECT_EQ(filled, (QStringList{u"Page 1 of 3"_s, u"Page 2 of 3"_s, u"Page 3 of 3"_s}));
}

TEST_F(PageReportTest, ThePreviewShowsRightToLeftTextsAsThePdfHasThem)
{
    // The preview records its pages as pictures; played back, a Hebrew line must keep its marks
    // and numbers where the PDF has them.
    TPageReport report;
    report.itemCount = 1;
    QFont large = report.font;
    // Large type makes a misplaced mark or number weigh enough to show after the images are
    // reduced below.
    large.setPointSize(20);
    const double w = report.printableWidth();
    TReportBand& detail = report.addBand(TReportBandKind::Detail, 60);
    // Each line mixes Hebrew with digits and punctuation, whose places depend on the text
    // direction, and each uses a different alignment.
    const std::pair<QString, Qt::Alignment> lines[] = {
        {u"מס' עוסק מורשה: 512345678"_s, Qt::AlignLeading},
        {u"תעודה 104 מתאריך 27/12/2026"_s, Qt::AlignHCenter},
        {u"ארגז 5 ק\"ג (12.5)"_s, Qt::AlignTrailing},
    };
    double top = 0;
    for (const auto& [text, alignment] : lines) {
        TReportLabel& label = detail.addLabel({0, top, w, 15}, text);
        label.font = large;
        label.alignment = alignment | Qt::AlignVCenter;
        top += 20;
    }
    ASSERT_TRUE(report.exportPdf(pdfPath(u"lines.pdf"_s)));
    // Renders the PDF in grey at 96 dots to the inch. With -singlefile the output is lines.png,
    // without a page number in its name.
    QProcess render;
    render.start(u"pdftoppm"_s, {u"-r"_s, u"96"_s, u"-gray"_s, u"-singlefile"_s, u"-png"_s, pdfPath(u"lines.pdf"_s),
                                 pdfPath(u"lines"_s)});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage printed(pdfPath(u"lines.png"_s));
    ASSERT_FALSE(printed.isNull());

    // The preview's pages drawn whole, whatever part of them its window shows.
    QImage shown;
    ScriptedQuestions questions;
    questions.dialogHandler = [&](QDialog& dialog) {
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        view->updatePreview();
        // Draws from the scene behind the preview, so neither scrolling nor the size of the window
        // limits what is compared.
        QGraphicsScene& pages = *view->findChild<QGraphicsView*>()->scene();
        const QRectF area = pages.itemsBoundingRect();
        shown = QImage(area.size().toSize(), QImage::Format_Grayscale8);
        // The grey differs from the white of the paper, which lets the search below find the
        // page's edges.
        shown.fill(128);
        QPainter painter(&shown);
        pages.render(&painter, QRectF(QPointF(0, 0), area.size()), area);
        return int(QDialog::Rejected);
    };
    report.preview();
    ASSERT_FALSE(shown.isNull());
    // The page is the white in the grey around it.
    QRect page;
    // Joins the white pixels into their bounding rectangle. The first one replaces the null
    // rectangle and each later one can only widen it.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qGray(shown.pixel(x, y)) == 255)
                page |= QRect(x, y, 1, 1);
    // A page found too small would be blown up from few pixels, and comparing it would say little.
    ASSERT_GT(page.width(), printed.width() / 2);
    const QImage preview = shown.copy(page).scaled(printed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // Alike at a grain of a few millimetres, whatever the rasterising of each glyph's edge.
    const QSize grain(printed.width() / 12, printed.height() / 12);
    // At 96 dots to the inch, an A4 page of about 794 × 1123 pixels shrinks to 66 × 93. One pixel
    // then averages about 12 × 12 of the old ones, some 3 mm of paper.
    const QImage a = printed.scaled(grain, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = preview.scaled(grain, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Holds the largest difference in grey at any one point, out of 255. An average over the page
    // would hide a single misplaced number among so much white.
    int worst = 0;
    for (int y = 0; y < grain.height(); ++y)
        for (int x = 0; x < grain.width(); ++x)
            worst = std::max(worst, std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
    EXPECT_LT(worst, 40);
}

TEST(PageReport, ThePreviewSavesTheReportAsAPdfFile)
{
    QTemporaryDir folder;
    ScriptedQuestions questions;
    TPageReport report;
    report.title = u"הזמנה"_s;
    report.addBand(TReportBandKind::Title, 20).addLabel({0, 0, 120, 10}, u"Saved as shown"_s);
    struct Case {
        const char* name;
        bool chosen;   // a file is chosen, not cancelled
    };
    // The preview is opened anew in each pass, and the file is named after the case.
    for (const Case c : {Case{"cancelled", false}, Case{"chosen", true}}) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(u"%1.pdf"_s.arg(QString::fromLatin1(c.name)));
        QString offered;
        questions.dialogHandler = [&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                offered = files->selectedFiles().value(0);
                // The file is selected in the cancelled pass as well, so that only the dialog's
                // result can keep it from being written.
                files->selectFile(path);
                return int(c.chosen ? QDialog::Accepted : QDialog::Rejected);
            }
            QAction* save = dialog.findChild<QAction*>(u"SavePdfAct"_s);
            EXPECT_NE(save, nullptr);
            if (save)
                save->trigger();
            return int(QDialog::Rejected);
        };
        report.preview();
        // The name offered comes from the report's title, and it is offered before the user
        // decides, so the check holds in both passes.
        EXPECT_TRUE(offered.endsWith(u"הזמנה.pdf"_s)) << qPrintable(offered);
        EXPECT_EQ(QFileInfo::exists(path), c.chosen);
        if (c.chosen) {
            EXPECT_TRUE(compact(pdfPages(path).join(QString())).contains(u"Savedasshown"_s));
        }
    }
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}
