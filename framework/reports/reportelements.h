// What the bands of a page report hold: texts (a caption, a dataset's field, an expression, a
// running sum, the report's functions), shapes, pictures and free painting. Geometry is in
// millimetres from the band's top-left corner.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class QPainter;
class QPaintDevice;
class TDataSet;
class TPageReport;
class TReportBand;

// `value` with a display mask as the reports write them: '0' a digit always shown, '#' a digit
// shown when significant, ',' thousands grouping, '.' the decimal point, anything around them
// literal ("###,##0.#", "##0.000", "##0 %"). Rounds half away from zero.
QString formatFloatMask(double value, const QString& mask);

// Where a layout stands while it places elements, and where painting stands later.
struct TReportLayoutContext {
    const TPageReport& report;
    const QPaintDevice& metrics;   // text is measured here, so every target pages alike
};
struct TReportPaintContext {
    QPainter& painter;
    const TPageReport& report;
    int pageNumber;
    int pageCount;
};

// What the exports read of a placed text: its words as printed (for the report's functions the
// pattern, filled in per page), its font and its alignment.
struct TReportPlacedText {
    QString text;
    bool pattern = false;
    QFont font;
    Qt::Alignment alignment;
    bool wordWrap = false;
};

// What an element leaves on a page: its place (millimetres, from the band's or, once placed,
// the page's top-left corner) and how to paint it there in device units.
struct TReportPlacedItem {
    using Paint = std::function<void(const TReportPaintContext&, const QRectF& deviceRect)>;
    TReportPlacedItem() = default;
    TReportPlacedItem(const QRectF& rect, Paint paint, std::optional<TReportPlacedText> text = {})
        : rect(rect), paint(std::move(paint)), text(std::move(text)) {}

    QRectF rect;
    Paint paint;
    std::optional<TReportPlacedText> text;   // none for shapes, pictures and free painting
};

class TReportElement {
public:
    explicit TReportElement(const QRectF& rect) : rect(rect) {}
    virtual ~TReportElement();
    TReportElement(const TReportElement&) = delete;
    TReportElement& operator=(const TReportElement&) = delete;

    QString name;
    QRectF rect;
    bool enabled = true;   // a disabled element prints nothing

    // Fixes what the element prints now (the current record, the sums so far).
    virtual TReportPlacedItem place(const TReportLayoutContext& context) const = 0;
};

class TReportText : public TReportElement {
public:
    TReportText(const QRectF& rect, const QFont& font) : TReportElement(rect), font(font) {}

    QFont font;   // the report's font when the element was added
    // Leading and trailing follow the report's direction; add Qt::AlignAbsolute for a fixed side.
    Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter;
    QColor color = Qt::black;
    bool wordWrap = false;
    bool autoStretch = false;   // grows downwards to hold all its lines; the band grows too
    int rotation = 0;           // degrees anticlockwise: 90 and 270 run along a narrow label

    virtual QString text() const = 0;
    TReportPlacedItem place(const TReportLayoutContext& context) const override;

protected:
    TReportPlacedItem placeText(const TReportLayoutContext& context, const QString& text) const;
};

class TReportLabel : public TReportText {
public:
    TReportLabel(const QRectF& rect, const QFont& font, const QString& caption)
        : TReportText(rect, font), caption(caption) {}
    QString caption;
    QString text() const override { return caption; }
};

// A field of a dataset on its current record. The mask formats numbers (formatFloatMask) and
// dates (a QDateTime format such as "dd/MM/yyyy"); without one the field's display text shows.
class TReportDBText : public TReportText {
public:
    TReportDBText(const QRectF& rect, const QFont& font, TDataSet& dataSet, const QString& fieldName,
                  const QString& mask)
        : TReportText(rect, font), dataSet(&dataSet), fieldName(fieldName), mask(mask) {}
    TDataSet* dataSet;
    QString fieldName;
    QString mask;
    QString text() const override;
};

// Text computed when the band prints: joined fields, conditions, a check mark.
class TReportExpr : public TReportText {
public:
    TReportExpr(const QRectF& rect, const QFont& font, std::function<QString()> expression)
        : TReportText(rect, font), expression(std::move(expression)) {}
    std::function<QString()> expression;
    QString text() const override { return expression ? expression() : QString(); }
};

// A running sum over the records of its master: the report's records, or a sub-detail's rows.
// It adds every record, printed or not, and starts again after its band printed, so a group
// footer sums its group and the summary the whole report.
class TReportSum : public TReportText {
public:
    TReportSum(const QRectF& rect, const QFont& font, std::function<double()> value, const QString& mask)
        : TReportText(rect, font), value(std::move(value)), mask(mask) {}
    std::function<double()> value;
    QString mask;
    TReportBand* master = nullptr;   // a sub-detail band; nullptr for the report's records
    bool resetAfterPrint = true;

    double total() const { return m_total; }
    void add() { if (value) m_total += value(); }
    void reset() { m_total = 0; }
    QString text() const override;

private:
    double m_total = 0;
};

// The report's functions in a text, filled in when the page is painted, so the page count is
// known: [PAGENUMBER], [PAGECOUNT], [COLUMNNUMBER], [REPORTTITLE], [DATE], [TIME], as in
// "עמוד [PAGENUMBER] מתוך [PAGECOUNT]". The date and time are the print's start.
class TReportSysData : public TReportText {
public:
    TReportSysData(const QRectF& rect, const QFont& font, const QString& pattern)
        : TReportText(rect, font), pattern(pattern) {}
    QString pattern;
    QString text() const override { return pattern; }   // unfilled
    static QString fill(const QString& pattern, const TPageReport& report, int pageNumber, int pageCount);
    TReportPlacedItem place(const TReportLayoutContext& context) const override;
};

class TReportShape : public TReportElement {
public:
    enum Shape { Rectangle, HorizontalLine, VerticalLine };   // lines run through the middle
    TReportShape(const QRectF& rect, Shape shape) : TReportElement(rect), shape(shape) {}
    Shape shape;
    double penWidth = 0.25;   // millimetres
    QColor color = Qt::black;
    QColor fill;              // none when invalid
    TReportPlacedItem place(const TReportLayoutContext& context) const override;
};

// A picture (a logo, a barcode), taken as it is when the band prints.
class TReportImage : public TReportElement {
public:
    TReportImage(const QRectF& rect, const QImage& image) : TReportElement(rect), image(image) {}
    QImage image;
    bool keepAspect = true;   // fitted and centred; false stretches it over the rectangle
    TReportPlacedItem place(const TReportLayoutContext& context) const override;
};

// Free painting into the element's rectangle (device units) when the page is painted: charts.
// The function is taken as it is when the band prints, so a band's BeforePrint may set one
// that holds the record's values.
class TReportPaint : public TReportElement {
public:
    using Painter = std::function<void(QPainter&, const QRectF& deviceRect)>;
    TReportPaint(const QRectF& rect, Painter paint) : TReportElement(rect), paint(std::move(paint)) {}
    Painter paint;
    TReportPlacedItem place(const TReportLayoutContext& context) const override;
};
