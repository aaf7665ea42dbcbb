// Charts on a page report: what a chart takes of its rows when its band prints (active series
// only, bars at the labels of the first, points in x order, labels made of several fields), and
// what it draws into a PDF: its title, legend entries of the shown series only, the values and
// shares marked with their masks, the axes' numbers grouped, and an empty chart without rows.
#include "framework/db/dataset.h"
#include "framework/reports/reportchart.h"
#include "framework/reports/tvbasicrptfrm.h"
#include "support/pdftext.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Rows of a label, a second label field and two values.
void fill(TDataSet& rows, const QList<std::tuple<QString, int, double, double>>& values)
{
    rows.addField(u"Name"_s, ftWideString, 30);
    rows.addField(u"No"_s, ftInteger);
    rows.addField(u"A"_s, ftFloat);
    rows.addField(u"B"_s, ftFloat);
    rows.CreateDataSet();
    for (const auto& [name, no, a, b] : values) {
        rows.Append();
        rows.FieldByName(u"Name"_s).setValue(name);
        rows.FieldByName(u"No"_s).setValue(no);
        rows.FieldByName(u"A"_s).setValue(a);
        rows.FieldByName(u"B"_s).setValue(b);
        rows.Post();
    }
}

// A report of one page holding the chart.
QString printed(TReportChart& chart, const QString& path)
{
    TTvBasicRptFrm form;
    form.QR1.direction = Qt::RightToLeft;
    TReportBand& band = form.QR1.addBand(TReportBandKind::Title, 150);
    TReportPaint& paint = band.addPaint({0, 0, 190, 140}, {});
    band.BeforePrint = [&](TReportBand&) {
        paint.paint = chart.painter(QSizeF(190, 140) * (96 / 25.4));
        return true;
    };
    EXPECT_TRUE(form.QR1.exportPdf(path));
    return compact(pdfPages(path, {}).join(QString()));
}
} // namespace

TEST(ReportChartTest, TakesTheActiveSeriesRowsAsTheyAreWhenItPrints)
{
    TDataSet rows;
    fill(rows, {{u"כרם"_s, 7, 3, 30}, {u"פרדס"_s, 3, 1, 10}, {u"כרם"_s, 9, 2, 20}});
    rows.Last();   // the chart leaves the caller's record where it is
    TReportChart chart(u"QRChart1"_s);
    TReportChartSeries& first = chart.addSeries(TReportSeriesLook::Bar, u"Series1"_s);
    first.dataSet = &rows;
    first.yField = u"A"_s;
    first.label = [](const TDataSet& r) { return r.FieldByName(u"No"_s).asString() + u' ' + r.FieldByName(u"Name"_s).asString(); };
    TReportChartSeries& hidden = chart.addSeries(TReportSeriesLook::Bar, u"Series2"_s);
    hidden.dataSet = &rows;
    hidden.yField = u"B"_s;
    hidden.active = false;
    TReportChartSeries& line = chart.addSeries(TReportSeriesLook::Line, u"Series3"_s);
    line.dataSet = &rows;
    line.xField = u"No"_s;
    line.yField = u"B"_s;

    TReportChart::Snapshot data = chart.snapshot();
    EXPECT_EQ(data.labels, (QStringList{u"7 כרם"_s, u"3 פרדס"_s, u"9 כרם"_s}));
    ASSERT_EQ(data.series.size(), 2u);
    EXPECT_EQ(data.series[0].values, (std::vector<double>{3, 1, 2}));
    EXPECT_EQ(data.series[1].points, (QList<QPointF>{{3, 10}, {7, 30}, {9, 20}}));
    EXPECT_EQ(rows.RecNo(), 3);

    hidden.active = true;
    rows.First();
    rows.Edit();
    rows.FieldByName(u"B"_s).setValue(5.0);
    rows.Post();
    data = chart.snapshot();
    ASSERT_EQ(data.series.size(), 3u);
    EXPECT_EQ(data.series[1].values, (std::vector<double>{5, 10, 20}));
}

TEST(ReportChartTest, DrawsTheTitleTheShownSeriesAndTheirMarksInThePdf)
{
    QTemporaryDir folder;
    TDataSet rows;
    fill(rows, {{u"צפון"_s, 1, 1234.5, 30}, {u"South"_s, 2, 0.25, 10}});
    TReportChart chart(u"QRChart1"_s);
    chart.title = u"סיכום לבדיקה"_s;
    chart.leftDecimals = 0;
    TReportChartSeries& tons = chart.addSeries(TReportSeriesLook::Bar, u"Series1"_s);
    tons.title = u"Tons"_s;
    tons.dataSet = &rows;
    tons.labelField = u"Name"_s;
    tons.yField = u"A"_s;
    tons.marks = TReportSeriesLook::ValueMarks;
    tons.marksMask = u"#,##0.00"_s;
    TReportChartSeries& price = chart.addSeries(TReportSeriesLook::Bar, u"Series2"_s);
    price.title = u"Prices"_s;
    price.dataSet = &rows;
    price.yField = u"B"_s;
    price.rightAxis = true;
    price.active = false;

    QString text = printed(chart, folder.filePath(u"bars.pdf"_s));
    EXPECT_TRUE(text.contains(u"סיכוםלבדיקה"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"1,234.50"_s));
    EXPECT_TRUE(text.contains(u"0.25"_s));
    EXPECT_TRUE(text.contains(u"South"_s));
    EXPECT_TRUE(text.contains(u"Tons"_s));
    EXPECT_FALSE(text.contains(u"Prices"_s));
    EXPECT_TRUE(text.contains(u"1,000"_s));   // the left axis, grouped

    // One bar each in a colour of its own, marked with its share; no legend entries. Shares that
    // differ in every digit, so each mark is its own bar's.
    TDataSet shares;
    fill(shares, {{u"צפון"_s, 1, 3, 30}, {u"South"_s, 2, 1, 10}});
    tons.dataSet = &shares;
    tons.colorEach = true;
    tons.showInLegend = false;
    tons.marks = TReportSeriesLook::PercentMarks;
    tons.marksMask = u"##0.0 %"_s;
    chart.legendVisible = false;
    text = printed(chart, folder.filePath(u"shares.pdf"_s));
    EXPECT_TRUE(text.contains(u"75.0%"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"25.0%"_s));
    EXPECT_FALSE(text.contains(u"Tons"_s));

    // Without rows the title and empty axes still print, for bars and for lines.
    TDataSet none;
    fill(none, {});
    tons.dataSet = &none;
    EXPECT_TRUE(printed(chart, folder.filePath(u"nobars.pdf"_s)).contains(u"סיכוםלבדיקה"_s));
    tons.kind = TReportSeriesLook::Line;
    tons.xField = u"No"_s;
    EXPECT_TRUE(printed(chart, folder.filePath(u"nolines.pdf"_s)).contains(u"סיכוםלבדיקה"_s));
}
