// A chart on a page report: bar and line series over the rows of datasets, taken when the band
// that holds it prints and drawn there with QtCharts. The chart and its series are objects with
// component names ("QRChart1", "Series1"), so the command that fills a report reaches them by
// name to show or hide series, the legend and the title.
#pragma once

#include "reportelements.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QFont;
class TDataSet;

// A chart's font: David, DejaVu Sans where it lacks a letter, sized in pixels of the chart's
// own size, so the texts scale with the chart onto any page.
QFont reportChartFont(int pixels, bool bold = false);

// How a series draws.
struct TReportSeriesLook {
    enum Kind { Bar, Line };
    // Marks over the bars or points: none, the value, or its share of the series' total.
    enum Marks { NoMarks, ValueMarks, PercentMarks };

    Kind kind = Bar;
    bool active = true;          // an inactive series draws nothing and has no legend entry
    QString title;               // its legend entry
    QColor color;
    bool colorEach = false;      // bars: a colour of their own for each bar; such a series stands alone
    bool rightAxis = false;      // its values on the right axis, else the left one
    bool showInLegend = true;
    // Bars of several series share a label's room side by side, in the order of their offsets
    // (percent of a bar, as layouts give them: -25 stands left of 0, 25 right of it).
    int offset = 0;
    Marks marks = NoMarks;
    QString marksMask;           // formatFloatMask
};

class TReportChartSeries final : public QObject, public TReportSeriesLook {
    Q_OBJECT
public:
    TReportChartSeries(Kind kind, const QString& name, QObject* parent);

    // Its rows: a bar's label (bars) or the x value (lines), and the y value.
    TDataSet* dataSet = nullptr;
    QString labelField;
    // In place of labelField: the label of the dataset's current row.
    std::function<QString(const TDataSet&)> label;
    QString xField;
    QString yField;
};

// How the chart draws.
struct TReportChartLook {
    QString title;
    bool legendVisible = true;   // at the bottom
    double barWidth = 0.15;      // of a label's room, for each bar
    int bottomLabelsAngle = 0;   // degrees anticlockwise, as layouts give them (90, 300)
    QString bottomTitle;
    QString leftTitle;
    QString rightTitle;
    // The axes' numbers: so many decimals, thousands grouped.
    int bottomDecimals = 0;
    int leftDecimals = 0;
    int rightDecimals = 0;
};

class TReportChart final : public QObject, public TReportChartLook {
    Q_OBJECT
public:
    explicit TReportChart(const QString& name, QObject* parent = nullptr);

    TReportChartSeries& addSeries(TReportSeriesLook::Kind kind, const QString& name);
    QList<TReportChartSeries*> allSeries() const;

    // What the chart draws from the rows as they are now: the bar labels, and for each active
    // series its values (bars, one per label) or its points in x order (lines).
    struct SeriesData {
        TReportSeriesLook look;
        std::vector<double> values;
        QList<QPointF> points;
    };
    struct Snapshot {
        TReportChartLook look;
        QStringList labels;
        std::vector<SeriesData> series;
    };
    Snapshot snapshot() const;

    // The painter of a paint element: the rows taken now, laid out at `size` (pixels at 96 to
    // the inch, so the fonts keep their size against the chart) and scaled into the element.
    TReportPaint::Painter painter(const QSizeF& size) const;
    static void paint(const Snapshot& data, QPainter& painter, const QRectF& target, const QSizeF& size);
};
