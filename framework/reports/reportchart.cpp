#include "reportchart.h"

#include "../db/dataset.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHash>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// The colours of series and of bars coloured one by one, in turn.
const QColor kPalette[] = {{200, 30, 30},  {30, 140, 50},  {230, 190, 0},  {30, 80, 190},  {190, 40, 170},
                           {0, 140, 140},  {130, 20, 30},  {110, 190, 30}, {110, 40, 150}, {235, 130, 10},
                           {20, 40, 110},  {128, 128, 0},  {90, 90, 90},   {0, 170, 220}};

QColor paletteColor(int index)
{
    return kPalette[size_t(index) % std::size(kPalette)];
}

// Lit in the middle, dark at the edges: a bar that reads as a cylinder.
QBrush cylinder(const QColor& color)
{
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, color.darker(160));
    gradient.setColorAt(0.4, color.lighter(135));
    gradient.setColorAt(1, color.darker(180));
    return gradient;
}

// Labels of a category axis must differ: a repeated one gets its count.
QStringList distinct(const QStringList& labels)
{
    QStringList out;
    QHash<QString, int> seen;
    for (const QString& label : labels) {
        const int count = ++seen[label];
        out << (count == 1 ? label : u"%1 (%2)"_s.arg(label).arg(count));
    }
    return out;
}

QValueAxis* valueAxis(QChart& chart, const QString& title, int decimals, Qt::Alignment side)
{
    auto* axis = new QValueAxis(&chart);
    axis->setTitleText(title);
    axis->setTitleFont(reportChartFont(13, true));
    axis->setLabelsFont(reportChartFont(11));
    // Printed with the chart's locale, which groups the thousands.
    axis->setLabelFormat(u"%.%1f"_s.arg(decimals));
    chart.addAxis(axis, side);
    return axis;
}

// A nice range from 0 (or below it) to a little above the highest value, room for the marks.
void fitValues(QValueAxis& axis, double low, double high)
{
    low = std::min(0.0, low);
    high = high > low ? high + (high - low) * 0.1 : low + 1;
    axis.setRange(low, high);
    axis.applyNiceNumbers();
}

QString markText(const TReportSeriesLook& look, double value, double total)
{
    if (look.marks == TReportSeriesLook::PercentMarks)
        return formatFloatMask(total != 0 ? value / total * 100 : 0, look.marksMask);
    return look.marksMask.isEmpty() ? QString::number(value, 'g', 10) : formatFloatMask(value, look.marksMask);
}

// A mark in a small framed box centred over the point (under it for a value below 0), so it
// reads over the lines and bars behind it.
void addMark(QChart& chart, const QPointF& at, const QString& text, bool below)
{
    auto* box = new QGraphicsRectItem(&chart);
    auto* mark = new QGraphicsSimpleTextItem(text, box);
    mark->setFont(reportChartFont(10));
    const QRectF inner = mark->boundingRect();
    const QRectF frame(0, 0, inner.width() + 4, inner.height() + 2);
    box->setRect(frame);
    box->setBrush(QColor(255, 255, 240));
    box->setPen(QPen(QColor(150, 150, 150), 0.5));
    mark->setPos(2, 1);
    box->setPos(at.x() - frame.width() / 2, below ? at.y() + 3 : at.y() - frame.height() - 3);
    box->setZValue(10);
}
} // namespace

QFont reportChartFont(int pixels, bool bold)
{
    QFont font;
    font.setFamilies({u"David CLM"_s, u"DejaVu Sans"_s});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

TReportChartSeries::TReportChartSeries(Kind kind, const QString& name, QObject* parent) : QObject(parent)
{
    this->kind = kind;
    setObjectName(name);
}

TReportChart::TReportChart(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

TReportChartSeries& TReportChart::addSeries(TReportSeriesLook::Kind kind, const QString& name)
{
    auto* series = new TReportChartSeries(kind, name, this);
    series->color = paletteColor(int(allSeries().size()) - 1);   // the layout may choose another
    return *series;
}

QList<TReportChartSeries*> TReportChart::allSeries() const
{
    return findChildren<TReportChartSeries*>(QString(), Qt::FindDirectChildrenOnly);
}

TReportChart::Snapshot TReportChart::snapshot() const
{
    Snapshot data;
    data.look = *this;
    bool labelled = false;
    for (const TReportChartSeries* series : allSeries()) {
        if (!series->active || !series->dataSet || !series->dataSet->Active())
            continue;
        // A clone: the caller's record stays where it is.
        TDataSet rows;
        rows.Clone(*series->dataSet);
        SeriesData out{*series, {}, {}};
        const TField* x = rows.FindField(series->xField);
        const TField* y = rows.FindField(series->yField);
        const TField* label = rows.FindField(series->labelField);
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const double value = y ? y->asFloat() : 0;
            if (series->kind == TReportSeriesLook::Line) {
                if (x && !x->isNull())
                    out.points.append({x->asFloat(), value});
                continue;
            }
            out.values.push_back(value);
            if (!labelled)
                data.labels << (series->label ? series->label(rows) : label ? label->asString() : QString());
        }
        if (series->kind == TReportSeriesLook::Bar)
            labelled = true;
        std::sort(out.points.begin(), out.points.end(),
                  [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        data.series.push_back(std::move(out));
    }
    // Bars of every series stand at the labels of the first.
    for (SeriesData& series : data.series)
        if (series.look.kind == TReportSeriesLook::Bar)
            series.values.resize(size_t(data.labels.size()), 0);
    return data;
}

TReportPaint::Painter TReportChart::painter(const QSizeF& size) const
{
    return [data = snapshot(), size](QPainter& painter, const QRectF& target) {
        paint(data, painter, target, size);
    };
}

void TReportChart::paint(const Snapshot& data, QPainter& painter, const QRectF& target, const QSizeF& size)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    chart->setTitle(data.look.title);
    chart->setTitleFont(reportChartFont(18, true));
    chart->legend()->setVisible(data.look.legendVisible);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(reportChartFont(12));

    std::vector<const SeriesData*> grouped;
    const SeriesData* eachColoured = nullptr;
    std::vector<const SeriesData*> lines;
    for (const SeriesData& series : data.series) {
        if (series.look.kind == TReportSeriesLook::Line)
            lines.push_back(&series);
        else if (series.look.colorEach)
            eachColoured = eachColoured ? eachColoured : &series;
        else
            grouped.push_back(&series);
    }
    std::stable_sort(grouped.begin(), grouped.end(),
                     [](const SeriesData* a, const SeriesData* b) { return a->look.offset < b->look.offset; });
    const bool bars = eachColoured || !grouped.empty();

    // The axes the series stand on, and the range each must show.
    QAbstractAxis* bottom = nullptr;
    QValueAxis* bottomValues = nullptr;
    if (bars) {
        auto* categories = new QBarCategoryAxis(chart);
        categories->append(distinct(data.labels));
        categories->setLabelsFont(reportChartFont(11));
        categories->setTitleText(data.look.bottomTitle);
        categories->setTitleFont(reportChartFont(13, true));
        // Whole, even slanted across the next ones' room: a cut label may lose what tells it apart.
        categories->setTruncateLabels(false);
        chart->addAxis(categories, Qt::AlignBottom);
        bottom = categories;
    } else {
        bottomValues = valueAxis(*chart, data.look.bottomTitle, data.look.bottomDecimals, Qt::AlignBottom);
        bottom = bottomValues;
    }
    // Qt turns labels clockwise: 300 anticlockwise is 60 its way, 90 is -90.
    int angle = -(data.look.bottomLabelsAngle % 360);
    if (angle <= -180)
        angle += 360;
    bottom->setLabelsAngle(angle);
    QValueAxis* left = nullptr;
    QValueAxis* right = nullptr;
    double range[2][2] = {{0, 0}, {0, 0}};   // low and high of the left and right axes
    const auto axisOf = [&](const SeriesData& series) -> QValueAxis* {
        QValueAxis*& axis = series.look.rightAxis ? right : left;
        if (!axis)
            axis = series.look.rightAxis
                       ? valueAxis(*chart, data.look.rightTitle, data.look.rightDecimals, Qt::AlignRight)
                       : valueAxis(*chart, data.look.leftTitle, data.look.leftDecimals, Qt::AlignLeft);
        return axis;
    };
    const auto widen = [&](const SeriesData& series, double value) {
        double* r = range[series.look.rightAxis ? 1 : 0];
        r[0] = std::min(r[0], value);
        r[1] = std::max(r[1], value);
    };

    struct Marked {
        const SeriesData* series;
        QAbstractSeries* drawn;
        QList<QPointF> at;   // in the series' values
    };
    std::vector<Marked> marked;

    // Puts bars on the chart at their series' axes; their marks stand `shift` off each label.
    const auto addBars = [&](const SeriesData& series, QAbstractBarSeries* drawn, double shift) {
        chart->addSeries(drawn);
        drawn->attachAxis(bottom);
        drawn->attachAxis(axisOf(series));
        for (QLegendMarker* marker : chart->legend()->markers(drawn))
            marker->setVisible(series.look.showInLegend);
        Marked m{&series, drawn, {}};
        for (size_t i = 0; i < series.values.size(); ++i) {
            widen(series, series.values[i]);
            m.at.append({double(i) + shift, series.values[i]});
        }
        if (series.look.marks != TReportSeriesLook::NoMarks)
            marked.push_back(std::move(m));
    };
    const auto barSet = [](const QString& title, const QColor& color, QAbstractBarSeries* drawn) {
        auto* set = new QBarSet(title, drawn);
        set->setBrush(cylinder(color));
        set->setPen(QPen(color.darker(200), 0.5));
        drawn->append(set);
        return set;
    };

    // Each series its own bar of every label: the chart sets bar series side by side, each in
    // its share of a label's room, so each can stand on its own axis.
    const int places = int(grouped.size());
    for (int k = 0; k < places; ++k) {
        const SeriesData& series = *grouped[size_t(k)];
        auto* drawn = new QBarSeries(chart);
        // Of its share of the room: a bar of barWidth of the whole.
        drawn->setBarWidth(std::min(0.95, data.look.barWidth * places));
        QBarSet* set = barSet(series.look.title, series.look.color, drawn);
        for (double value : series.values)
            set->append(value);
        addBars(series, drawn, (k + 0.5) / places - 0.5);
    }

    // One bar of every label in a colour of its own: stacked sets, each with its one bar.
    if (eachColoured && places == 0) {
        auto* drawn = new QStackedBarSeries(chart);
        drawn->setBarWidth(data.look.barWidth);
        const size_t count = eachColoured->values.size();
        for (size_t bar = 0; bar < count; ++bar) {
            QBarSet* set = barSet(data.labels.value(int(bar)), paletteColor(int(bar)), drawn);
            for (size_t i = 0; i < count; ++i)
                set->append(i == bar ? eachColoured->values[i] : 0);
        }
        addBars(*eachColoured, drawn, 0);
    }

    double lowX = 0, highX = 0;
    bool anyX = false;
    for (const SeriesData* series : lines) {
        auto* drawn = new QLineSeries(chart);
        drawn->setName(series->look.title);
        drawn->append(series->points);
        drawn->setPen(QPen(series->look.color, 2));
        drawn->setPointsVisible(true);
        chart->addSeries(drawn);
        drawn->attachAxis(bottom);
        drawn->attachAxis(axisOf(*series));
        for (QLegendMarker* marker : chart->legend()->markers(drawn))
            marker->setVisible(series->look.showInLegend);
        for (const QPointF& p : series->points) {
            widen(*series, p.y());
            lowX = anyX ? std::min(lowX, p.x()) : p.x();
            highX = anyX ? std::max(highX, p.x()) : p.x();
            anyX = true;
        }
        if (series->look.marks != TReportSeriesLook::NoMarks)
            marked.push_back({series, drawn, series->points});
    }
    if (bottomValues) {
        // The first and last points a little inside the plot, so their marks stay on it.
        const double pad = highX > lowX ? (highX - lowX) * 0.05 : 1;
        bottomValues->setRange(lowX - pad, highX + pad);
        bottomValues->applyNiceNumbers();
    }
    if (left)
        fitValues(*left, range[0][0], range[0][1]);
    if (right)
        fitValues(*right, range[1][0], range[1][1]);

    QGraphicsScene scene;
    scene.addItem(chart);   // the scene owns the chart
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    // The plot's place is known once the layout ran: the marks go where their points are.
    chart->layout()->activate();
    for (const Marked& m : marked) {
        double total = 0;
        for (const QPointF& p : m.at)
            total += p.y();
        for (const QPointF& p : m.at)
            addMark(*chart, chart->mapToPosition(p, m.drawn), markText(m.series->look, p.y(), total), p.y() < 0);
    }
    scene.setSceneRect(chart->geometry());
    scene.render(&painter, target, scene.sceneRect(), Qt::IgnoreAspectRatio);
}
