// What the two spray orders share: the printing language and its texts, and a page layout drawn
// once from left to right (in the screen pixels of the design, 96 to the inch) that a right-to-left
// print mirrors.
#pragma once

#include "framework/reports/pagereport.h"

#include <QString>
#include <vector>

// "SprayCmdLang" of the user's diary settings as a whole number; the program's language when it
// is not stored. A value that is no whole number is refused (TDbError), so nothing prints.
int SprayCmdLang();
// "SprayCmdType": 0 the vegetables order, 1 the groves order; 0 when it is not stored.
int SprayCmdType();

// Text `number` of the printing language. The third language's table holds no texts of the
// orders: it takes the Hebrew ones, so that its order is not printed without captions.
QString SprayOrderText(int lang, int number);

// A rectangle of the design, in pixels, as the report's millimetres.
QRectF DesignRect(double x, double y, double width, double height);
// The width of `text` in `font` as the report lays it out, in millimetres.
double TextWidth(const QFont& font, const QString& text);
// The height `text` takes in `font` when it wraps at `width` millimetres, in millimetres.
double WrappedHeight(const QFont& font, const QString& text, double width);

// Elements placed by their left edge in the left-to-right design; apply() puts each where the
// direction wants it, mirrored over the band's width from right to left.
class TMirroredLayout {
public:
    explicit TMirroredLayout(TPageReport& report) : m_report(report) {}

    // Sets the element's rectangle from the design (pixels) and keeps its left edge.
    template <class T>
    T& put(T& element, double x, double y, double width, double height)
    {
        element.rect = DesignRect(x, y, width, height);
        m_placed.push_back({&element, element.rect.x()});
        return element;
    }
    // Places every element for the report's direction.
    void apply();
    bool leftToRight() const { return m_report.direction == Qt::LeftToRight; }
    // In the reading direction: `x` millimetres from the band's start edge.
    double startEdge(const TReportElement& element) const;
    // Puts the element at `x` millimetres from the band's start edge, `width` wide.
    void moveTo(TReportElement& element, double x, double width) const;
    // Lays texts one after the other in the reading direction, each as wide as its text: the
    // first at `x` pixels of the design, each next `gap` pixels after the one before.
    struct Link {
        TReportText* text;
        double gap;
    };
    void chain(double x, const std::vector<Link>& links) const;

private:
    struct Placed {
        TReportElement* element;
        double designLeft;
    };
    TPageReport& m_report;
    std::vector<Placed> m_placed;
};
