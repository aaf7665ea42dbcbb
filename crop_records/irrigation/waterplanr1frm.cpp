/*
 * Builds a one-page report whose title band carries everything, from the grower's details to the
 * chart. The constructor declares the query's fields, lays out the band and fills the grower's
 * labels, but does not open the query. The rows are therefore read only when the band is about to
 * print: chartPoints copies them out in date order, and paintChart draws the copy. The query must
 * be open by then, or the chart comes out without a line.
 */
#include "waterplanr1frm.h"

#include "framework/pickers/rangefrm.h"
#include "framework/reports/reportchart.h"
#include "framework/utils/datasetutils.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <cmath>

using namespace Qt::StringLiterals;

TWaterPlanR1Frm* WaterPlanR1Frm = nullptr;

namespace {
constexpr qint64 kDay = 24 * 60 * 60 * 1000;
// The most date labels the axis carries; more days share a label every so many days.
constexpr int kMostLabels = 31;

// The line chart of the days, laid out at `size` (pixels at 96 to the inch) and painted into
// `target`, in the painter's units.
void paintChart(QPainter& painter, const QRectF& target, const QSizeF& size, const QList<QPointF>& points)
{
    auto* chart = new QChart;
    // The scene is rendered once, straight after it is built, so the chart must already be in its
    // final state.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));

    auto* series = new QLineSeries(chart);
    series->append(points);
    series->setPen(QPen(QColor(0, 70, 160), 2));
    series->setPointLabelsVisible(false);
    // One day alone makes no line: its point shows it.
    series->setPointsVisible(points.size() == 1);
    chart->addSeries(series);

    // Whole days between the ticks, so each label names a day.
    const qint64 first = points.isEmpty() ? 0 : qint64(points.first().x());
    const qint64 last = points.isEmpty() ? 0 : qint64(points.last().x());
    // Rounding absorbs the hour that a daylight-saving change adds to or takes from the span
    // between two local midnights. The minimum of 1 gives a single day an axis with some length.
    const qint64 days = std::max<qint64>(1, std::llround(double(last - first) / kDay));
    // Both divisions round up. A span of 45 days gives a step of (45 + 30) / 31 = 2 and (45 + 1) /
    // 2 = 23 intervals, so the axis runs to day 46 with 24 labels. A span of 31 days keeps a step
    // of 1.
    const qint64 step = (days + kMostLabels - 1) / kMostLabels;
    const qint64 ticks = (days + step - 1) / step;
    auto* dates = new QDateTimeAxis(chart);
    dates->setFormat(u"dd/MM/yyyy"_s);
    dates->setLabelsAngle(-90);
    dates->setLabelsFont(reportChartFont(11));
    dates->setTitleText(u"ציר תאריכים"_s);
    dates->setTitleFont(reportChartFont(13, true));
    dates->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(first + ticks * step * kDay));
    // The tick count includes both ends, hence one more than the number of intervals.
    dates->setTickCount(int(ticks) + 1);
    auto* water = new QValueAxis(chart);
    water->setTitleText(u"סה\"כ צריכה יומית מים במ\"ק"_s);
    water->setTitleFont(reportChartFont(13, true));
    water->setLabelsFont(reportChartFont(11));
    water->setLabelFormat(u"%.10g"_s);
    double most = 0;
    for (const QPointF& p : points)
        most = std::max(most, p.y());
    // When no day has any water the axis still needs a height, so it runs to 1. The nice numbers
    // may then widen the range to round values.
    water->setRange(0, most > 0 ? most : 1);
    water->applyNiceNumbers();
    chart->addAxis(dates, Qt::AlignBottom);
    chart->addAxis(water, Qt::AlignLeft);
    // Qt attaches an axis only when the series and the axis both belong to the chart, so this has
    // to follow addSeries and addAxis.
    series->attachAxis(dates);
    series->attachAxis(water);

    QGraphicsScene scene;
    scene.addItem(chart);   // the scene owns the chart
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    scene.setSceneRect(chart->geometry());
    scene.render(&painter, target, scene.sceneRect(), Qt::IgnoreAspectRatio);
}
} // namespace

TWaterPlanR1Frm::TWaterPlanR1Frm(QWidget* parent) : TTvBasicRptFrm(parent)
{
    setObjectName(u"WaterPlanR1Frm"_s);
    WaterPlanR1Frm = this;
    // Closing the preview closes the form, and the form frees itself.
    setAttribute(Qt::WA_DeleteOnClose);
    // Qry1 is a member, not a heap object. Its destructor runs before the base class deletes its
    // children and takes it off that list, so having the form as parent does not delete it twice.
    Qry1.setParent(this);
    Qry1.setObjectName(u"Qry1"_s);
    Qry1.CommandType = cmdStoredProc;
    Qry1.setLockType(ltReadOnly);
    AddFields(Qry1, "UserCode:I ADate:D TotWater:F");
    for (const char16_t* name : {u"UserCode", u"ADate", u"TotWater"})
        Qry1.FieldByName(QString::fromUtf16(name)).setRequired();
    layOut();
    // Comes after layOut, which creates the labels that FormCreate fills.
    FormCreate();
}

TWaterPlanR1Frm::~TWaterPlanR1Frm()
{
    // A form opened later may have taken over the global pointer; only the form it names may clear
    // it.
    if (WaterPlanR1Frm == this)
        WaterPlanR1Frm = nullptr;
}

void TWaterPlanR1Frm::layOut()
{
    QR1.orientation = QPageLayout::Landscape;
    QR1.direction = Qt::RightToLeft;
    QR1.title = u"גרף צריכת מים לפי ימים"_s;
    phBand->enabled = false;   // the title band holds the whole page

    const double width = QR1.printableWidth();
    const double height =
        QPageLayout(QR1.pageSize, QR1.orientation, QR1.margins, QPageLayout::Millimeter).paintRect().height();
    // One millimetre less than the printable height, so the band stays within a single page.
    TReportBand& title = QR1.addBand(TReportBandKind::Title, height - 1);
    title.name = u"TitleBand1"_s;

    // The printing's date, page and time at the left edge, each after its label.
    const std::pair<const char16_t*, double> printing[] = {
        {u"תאריך: [DATE]", 0}, {u"דף מספר: [PAGENUMBER]", 5}, {u"שעת הדפסה: [TIME]", 10}};
    for (const auto& [pattern, top] : printing)
        title.addSysData({0, top, 60, 5}, QString::fromUtf16(pattern)).alignment = Qt::AlignTrailing | Qt::AlignVCenter;

    // The grower at the right edge.
    QFont bold = QR1.font;
    bold.setPointSize(12);
    bold.setBold(true);
    lblName = &title.addLabel({width - 100, 0, 100, 6}, QString());
    lblName->name = u"lblName"_s;
    lblName->font = bold;
    lblAddress = &title.addLabel({width - 100, 6, 100, 5}, QString());
    lblAddress->name = u"lblAddress"_s;
    lblVatNo = &title.addLabel({width - 100, 11, 100, 5}, QString());
    lblVatNo->name = u"lblVatNo"_s;

    QFont heading = QR1.font;
    heading.setPointSize(16);
    heading.setBold(true);
    TReportLabel& caption = title.addLabel({65, 1, width - 170, 9}, QR1.title);
    caption.font = heading;
    caption.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    // The expression reads RangeHeader when it is evaluated, so the caller can set the text after
    // the form has been constructed.
    TReportExpr& range = title.addExpr({65, 10, width - 170, 7}, [this] { return RangeHeader; });
    range.name = u"RangeHeader"_s;
    range.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    title.addShape({0, 18, width, 1}, TReportShape::HorizontalLine);

    const QRectF chartRect(0, 21, width, height - 23);
    m_chart = &title.addPaint(chartRect, {});
    m_chart->name = u"Chart1"_s;
    // The days as they are when the page is laid out.
    title.BeforePrint = [this, chartRect](TReportBand&) {
        // The layout is in millimetres and the chart in pixels: 254 mm becomes 960 pixels at 96 to
        // the inch.
        const QSizeF size = chartRect.size() * (96 / 25.4);
        // The points are captured by value, so painting uses this copy and does not go back to the
        // query, however often the page is drawn.
        m_chart->paint = [size, points = chartPoints()](QPainter& painter, const QRectF& target) {
            paintChart(painter, target, size, points);
        };
        return true;
    };
}

void TWaterPlanR1Frm::FormCreate()
{
    TTvADODataSet& grower = EnsureRangeFrm().UserInfoQry;
    // With the grower's query closed or empty the three labels stay blank and the report can still
    // be printed.
    const bool known = grower.Active() && !grower.IsEmpty();
    const auto text = [&](const char16_t* name) {
        return known ? grower.FieldByName(QString::fromUtf16(name)).asString().trimmed() : QString();
    };
    lblName->caption = text(u"Name");
    lblAddress->caption = text(u"Address");
    const QString vatNo = text(u"VatNo");
    lblVatNo->caption = vatNo.isEmpty() ? QString() : u"מס' עוסק מורשה: "_s + vatNo;
}

QList<QPointF> TWaterPlanR1Frm::chartPoints() const
{
    QList<QPointF> points;
    if (!Qry1.Active())
        return points;
    TDataSet days;
    // Sorting and stepping happen on a clone, which leaves the order and current row of Qry1
    // alone. The cast is there because Clone takes a non-const source; this method changes nothing
    // in it.
    days.Clone(const_cast<TTvADODataSet&>(Qry1));
    days.setSort(u"ADate"_s);
    // The two field references are looked up once and give the values of whichever row the loop
    // has reached.
    const TField& date = days.FieldByName(u"ADate"_s);
    const TField& water = days.FieldByName(u"TotWater"_s);
    for (days.First(); !days.Eof(); days.Next())
        points.append({double(date.asDateTime().toMSecsSinceEpoch()), water.asFloat()});
    return points;
}
