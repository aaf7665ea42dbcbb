/*
 * Turns a band's elements into placed items, in two stages. During layout, place() copies what an
 * element shows at that moment into a closure and returns it with a rectangle in millimetres;
 * later the closure runs with a painter, the page's numbers and a rectangle in device units. Texts
 * end in paintText, which settles direction, alignment and rotation before drawing. Number masks
 * are applied in the first stage, page functions in the second. The closures hold copies and not
 * the element, so an element may change between the stages without altering what was placed.
 */
#include "reportelements.h"

#include "pagereport.h"

#include "../db/dataset.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Splits the mask at its first and last digit placeholder: what lies outside is copied as it
// stands, what lies between sets the digits. 1234.56 with "###,##0.#" rounds to 1234.6 and gives
// "1,234.6"; 1234.96 rounds to 1235.0, loses its optional zero and gives "1,235".
QString formatFloatMask(double value, const QString& mask)
{
    const auto isDigit = [](QChar c) { return c == u'#' || c == u'0'; };
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (isDigit(mask[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A mask with no '0' or '#' becomes a plain prefix, followed by the number in up to 15
    // significant digits.
    if (first < 0)
        return mask + QString::number(value, 'g', 15);

    const QString core = mask.mid(first, last - first + 1);
    const qsizetype point = core.indexOf(u'.');
    const QString intMask = point < 0 ? core : core.left(point);
    const QString fracMask = point < 0 ? QString() : core.mid(point + 1);
    const int minInt = int(intMask.count(u'0'));
    const int maxFrac = int(fracMask.count(u'0') + fracMask.count(u'#'));
    // Decimals up to the last '0' are compulsory, even where a '#' stands before it: "0#" gives 1,
    // "#0" gives 2, and "##" gives 0 because lastIndexOf returns -1.
    const int minFrac = int(fracMask.lastIndexOf(u'0') + 1);

    const double scale = std::pow(10.0, maxFrac);
    const QString digits = QString::number(std::round(std::abs(value) * scale) / scale, 'f', maxFrac);
    QString whole = digits.section(u'.', 0, 0);
    QString frac = maxFrac > 0 ? digits.section(u'.', 1, 1) : QString();
    while (frac.size() > minFrac && frac.endsWith(u'0'))
        frac.chop(1);
    // Without a '0' before the point a zero whole part vanishes: 0.5 under "#.##" gives ".5", and
    // 0 gives no digits at all.
    if (whole == u"0"_s && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(u'0');
    // Grouping follows the padding, so padded zeros are grouped too: 12 under "0,000" becomes
    // "0012", then "0,012". Going from right to left keeps the remaining insert positions valid.
    if (intMask.contains(u','))
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');

    QString number = frac.isEmpty() ? whole : whole + u'.' + frac;
    // The sign depends on the rounded digits: -0.04 under "0.0" prints "0.0", not "-0.0". The
    // minus goes after the literal prefix, directly before the number.
    const bool negative = value < 0 && std::any_of(number.cbegin(), number.cend(),
                                                   [](QChar c) { return c.isDigit() && c != u'0'; });
    return mask.left(first) + (negative ? u"-"_s : QString()) + number + mask.mid(last + 1);
}

namespace {
double dotsPerMm(const QPainter& painter) { return painter.device()->logicalDpiX() / 25.4; }

// What a text looks like, copied when its band prints so later changes of the element (a
// BeforePrint of the next record) do not reach pages already laid out.
struct TextLook {
    QFont font;
    Qt::Alignment alignment;
    QColor color;
    bool wordWrap;
    int rotation;
};

TextLook lookOf(const TReportText& text)
{
    return {text.font, text.alignment, text.color, text.wordWrap, text.rotation};
}

// The text laid out as drawText lays it out, filled as the outlines of its glyphs.
void paintTextOutlines(QPainter& painter, const QFont& font, const QTextOption& option, const QRectF& rect,
                       const QString& text)
{
    // Measured against the painter's device, so line breaks and glyph positions come out in its
    // units.
    QTextLayout layout(text, font, painter.device());
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    double top = rect.top();
    // The layout places lines from zero downwards, so vertical alignment is added here. A block 60
    // high centred in 40 starts 10 above the rectangle, and the clip below cuts both ends alike.
    if (option.alignment() & Qt::AlignVCenter)
        top += (rect.height() - height) / 2;
    else if (option.alignment() & Qt::AlignBottom)
        top += rect.height() - height;
    QPainterPath outlines;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont glyphs = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            outlines.addPath(glyphs.pathForGlyph(indexes[i]).translated(positions[i]));
    }
    // Needs the caller's save and restore: paintText sets the pen whose colour fills the outlines,
    // and its restore removes this clip.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillPath(outlines.translated(rect.left(), top), painter.pen().color());
}

void paintText(QPainter& painter, Qt::LayoutDirection reportDirection, const TextLook& look, QRectF rect,
               const QString& text)
{
    if (text.isEmpty())
        return;
    // A report of no direction of its own writes each text in the direction of its first letter.
    const Qt::LayoutDirection direction = reportDirection != Qt::LayoutDirectionAuto ? reportDirection
                                          : text.isRightToLeft()                    ? Qt::RightToLeft
                                                                                    : Qt::LeftToRight;
    painter.save();
    painter.setFont(look.font);
    painter.setPen(look.color);
    // Made absolute here: in right-to-left text a bare AlignRight would mean the trailing edge.
    QTextOption option(QStyle::visualAlignment(direction, look.alignment));
    option.setTextDirection(direction);
    option.setWrapMode(look.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    if (look.rotation % 360 != 0) {
        const QSizeF size = look.rotation % 180 != 0 ? rect.size().transposed() : rect.size();
        painter.translate(rect.center());
        painter.rotate(-look.rotation);
        rect = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
    }
    // The print preview records its pages as pictures, and a picture plays a text back without
    // its direction: a right-to-left line loses the order of its marks and numbers. There the
    // text goes as outlines; everywhere else as text, which a PDF keeps searchable.
    if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Picture)
        paintTextOutlines(painter, look.font, option, rect, text);
    else
        painter.drawText(rect, text, option);
    painter.restore();
}
} // namespace

TReportElement::~TReportElement() = default;

TReportPlacedItem TReportText::place(const TReportLayoutContext& context) const
{
    return placeText(context, text());
}

// Takes the text as an argument, so the words measured, painted and exported are the same string,
// read once by place().
TReportPlacedItem TReportText::placeText(const TReportLayoutContext& context, const QString& text) const
{
    TReportPlacedItem item{rect, {}};
    // Stretching applies to unrotated text only, since the measured height runs down the page only
    // then.
    if (autoStretch && rotation % 360 == 0 && !text.isEmpty()) {
        const double dpmX = context.metrics.logicalDpiX() / 25.4;
        const double dpmY = context.metrics.logicalDpiY() / 25.4;
        const QFontMetricsF metrics(font, &context.metrics);
        // The huge height leaves the text free to run down; the width alone decides the wrapping.
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, rect.width() * dpmX, 1e9),
                                                   wordWrap ? int(Qt::TextWordWrap) : 0, text);
        // Only the placed copy grows, and never below the designed height; the element's own
        // rectangle stays as it was for the next record.
        item.rect.setHeight(std::max(rect.height(), bounds.height() / dpmY));
    }
    item.paint = [look = lookOf(*this), text](const TReportPaintContext& c, const QRectF& r) {
        paintText(c.painter, c.report.direction, look, r, text);
    };
    item.text = TReportPlacedText{text, false, font, alignment, wordWrap};
    return item;
}

QString TReportDBText::text() const
{
    if (!dataSet)
        return {};
    const TField& field = dataSet->FieldByName(fieldName);
    // A null field prints as nothing, before any mask could turn it into a zero.
    if (field.isNull())
        return {};
    if (!mask.isEmpty()) {
        if (isDateType(field.dataType()))
            return field.asDateTime().toString(mask);
        if (isIntegerType(field.dataType()) || isFloatType(field.dataType()))
            return formatFloatMask(field.asFloat(), mask);
    }
    // Also reached with a mask set, when the field is neither a date nor a number; the mask is
    // then ignored.
    return field.displayText();
}

QString TReportSum::text() const
{
    // Fifteen significant digits hide the tail of binary fractions: 0.1 + 0.2 shows as 0.3.
    // Reading the total does not reset it.
    return mask.isEmpty() ? QString::number(m_total, 'g', 15) : formatFloatMask(m_total, mask);
}

// The replacements run in order over the whole text. A title that itself contains [DATE] therefore
// has it filled in, while a [PAGENUMBER] inside the title stays as written.
QString TReportSysData::fill(const QString& pattern, const TPageReport& report, int pageNumber, int pageCount)
{
    QString text = pattern;
    text.replace(u"[PAGENUMBER]"_s, QString::number(pageNumber));
    text.replace(u"[PAGECOUNT]"_s, QString::number(pageCount));
    text.replace(u"[COLUMNNUMBER]"_s, u"1"_s);   // a report has one column
    text.replace(u"[REPORTTITLE]"_s, report.title);
    text.replace(u"[DATE]"_s, report.printDateTime().toString(u"dd/MM/yyyy"_s));
    text.replace(u"[TIME]"_s, report.printDateTime().toString(u"HH:mm"_s));
    return text;
}

TReportPlacedItem TReportSysData::place(const TReportLayoutContext&) const
{
    // Filled in when painted: the page count is known only once the layout is done.
    return {rect,
            [pattern = pattern, look = lookOf(*this)](const TReportPaintContext& c, const QRectF& r) {
                // The pattern was copied at layout time, but the title and print time are read
                // from the report now.
                paintText(c.painter, c.report.direction, look, r, fill(pattern, c.report, c.pageNumber, c.pageCount));
            },
            TReportPlacedText{pattern, true, font, alignment, wordWrap}};
}

TReportPlacedItem TReportShape::place(const TReportLayoutContext&) const
{
    return {rect, [shape = shape, penWidth = penWidth, color = color, fill = fill](
                      const TReportPaintContext& c, const QRectF& r) {
                QPainter& p = c.painter;
                p.save();
                QPen pen(color);
                // Thin pens are held at one device unit: 0.25 mm is about 0.94 dots at 96 dpi and
                // becomes 1.
                pen.setWidthF(std::max(penWidth * dotsPerMm(p), 1.0));
                p.setPen(pen);
                p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
                switch (shape) {
                case Rectangle:
                    p.drawRect(r);
                    break;
                case HorizontalLine:
                    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
                    break;
                case VerticalLine:
                    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
                    break;
                }
                p.restore();
            }};
}

TReportPlacedItem TReportImage::place(const TReportLayoutContext&) const
{
    return {rect, [image = image, keepAspect = keepAspect](const TReportPaintContext& c, const QRectF& r) {
                if (image.isNull())
                    return;
                QRectF target = r;
                if (keepAspect) {
                    // The image is scaled to the largest size that fits, then centred: 200 by 100
                    // in a 50 by 50 rectangle becomes 50 by 25, with 12.5 free above and below.
                    target.setSize(QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio));
                    target.moveCenter(r.center());
                }
                c.painter.drawImage(target, image);
            }};
}

TReportPlacedItem TReportPaint::place(const TReportLayoutContext&) const
{
    return {rect, [paint = paint](const TReportPaintContext& c, const QRectF& r) {
                // Calling an empty std::function would throw, so an element with no painter set
                // draws nothing.
                if (!paint)
                    return;
                // The save and restore keep the function's pens, clips and transforms from
                // reaching the items painted after it.
                c.painter.save();
                paint(c.painter, r);
                c.painter.restore();
            }};
}
