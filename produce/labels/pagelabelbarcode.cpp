/*
 * Turns a label value into dark and light modules through zint, then paints them as bars. setValue
 * checks and encodes, and throws before it changes what the element holds, so a refused value
 * leaves the earlier symbol in place. place copies the stored modules into a painting closure, so
 * setValue must have run first; without modules the closure paints nothing. The width is judged at
 * encoding time against the element's rect, so set the rect and symbology beforehand.
 */
#include "pagelabelbarcode.h"

#include "framework/db/dberror.h"
#include "framework/texts/langstrings.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Label printers print 8 dots to the millimetre.
constexpr double kDotMm = 25.4 / 203.0;
// Narrower bars than two dots do not print reliably on them.
constexpr int kLeastDots = 2;

// Frees the zint symbol on every way out of setValue, its throws included.
struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

bool allDigits(const QString& text)
{
    // all_of is true for an empty text, hence the separate test. The plain range keeps out digits
    // of other scripts, which QChar::isDigit would accept.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The check digit of an EAN-13 number's first 12 digits.
int eanCheckDigit(const QString& digits)
{
    int sum = 0;
    // Weights run 1, 3, 1, 3 from the left: 431150211233 gives 16 + 3 * 10 = 46, so the check
    // digit is 4.
    for (int i = 0; i < 12; ++i)
        sum += (digits[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // The outer modulo turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - sum % 10) % 10;
}

// zint's reason for refusing GS1 data, told in the user's language where it is one we know.
QString gs1Refusal(const QString& value, const QString& zintText)
{
    static const QRegularExpression ai(uR"(AI \((\d+)\))"_s);
    // Empty when zint's text names no identifier; the general message with zint's own words is
    // used then.
    const QString identifier = ai.match(zintText).captured(1);
    if (!identifier.isEmpty()) {
        if (zintText.contains(u"Invalid AI"_s))
            return LangText(1918).arg(value, identifier);
        if (zintText.contains(u"length"_s))
            return LangText(1919).arg(value, identifier);
        if (zintText.contains(u"checksum"_s))
            return LangText(1963).arg(value, identifier);
    }
    return LangText(1920).arg(value, zintText);
}

QFont digitsFont(double heightMm)
{
    QFont font(u"DejaVu Sans"_s);
    font.setPointSizeF(std::max(1.0, heightMm / 25.4 * 72.0));
    return font;
}
} // namespace

TPageLabelBarcode::TPageLabelBarcode(const QRectF& rect, TPageSymbology symbology, bool showText)
    : TReportElement(rect), symbology(symbology), showText(showText)
{
}

void TPageLabelBarcode::setValue(const QString& value)
{
    if (value.isEmpty())
        throw TDbError(LangText(1962));
    int zint = BARCODE_CODE128;
    int mode = UNICODE_MODE;
    if (symbology == TPageSymbology::Ean13) {
        if (!allDigits(value) || (value.size() != 12 && value.size() != 13))
            throw TDbError(LangText(1916).arg(value));
        // The number's own check digit is checked, never put right silently.
        if (value.size() == 13 && eanCheckDigit(value) != value[12].unicode() - u'0')
            throw TDbError(LangText(1917).arg(value).arg(eanCheckDigit(value)));
        // With 13 digits zint verifies the last one; with 12 it works out the check digit and adds
        // it.
        zint = value.size() == 13 ? BARCODE_EANX_CHK : BARCODE_EANX;
    } else if (symbology == TPageSymbology::Ean128 && value.startsWith(u'(')) {
        // GS1 data skip the printable ASCII test below and leave the checking to zint. EAN-128
        // text without a leading parenthesis takes that test and stays plain Code 128.
        zint = BARCODE_GS1_128;
        mode = GS1_MODE | GS1PARENS_MODE;
    } else if (std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 32 || c.unicode() > 126; })) {
        throw TDbError(LangText(1921).arg(value));
    }

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw TDbError(LangText(1920).arg(value, u"out of memory"_s));
    symbol->symbology = zint;
    symbol->input_mode = mode;
    const QByteArray bytes = value.toUtf8();
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   int(bytes.size()));
    const QString reason = QString::fromLatin1(symbol->errtxt);
    // A warning is a refusal too: GS1 data with a wrong check digit still encode.
    if (rc != 0 || symbol->rows < 1 || symbol->width < 1)
        throw TDbError(zint == BARCODE_GS1_128 ? gs1Refusal(value, reason) : LangText(1920).arg(value, reason));

    std::vector<bool> modules(size_t(symbol->width));
    // zint packs a row eight modules to the byte, lowest bit first: module 10 is bit 2 of byte 1.
    for (int x = 0; x < symbol->width; ++x)
        modules[size_t(x)] = (symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1;
    // Quiet zones in modules: 10 on both sides for the Code 128 family, 11 left and 7 right for
    // EAN-13.
    const int quietLeft = zint == BARCODE_CODE128 || zint == BARCODE_GS1_128 ? 10 : 11;
    const int quietRight = zint == BARCODE_CODE128 || zint == BARCODE_GS1_128 ? 10 : 7;
    const int total = quietLeft + symbol->width + quietRight;
    // An EAN-13 takes 11 + 95 + 7 = 113 modules, so at two dots each it needs about 28.3 mm. The
    // tiny allowance keeps rounding from refusing an exact fit.
    if (total * kLeastDots * kDotMm > rect.width() + 1e-9)
        throw TDbError(LangText(1961).arg(value));

    m_value = value;
    m_zint = zint;
    m_text = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
    m_modules = std::move(modules);
    m_quietLeft = quietLeft;
    m_quietRight = quietRight;
}

TReportPlacedItem TPageLabelBarcode::place(const TReportLayoutContext&) const
{
    const bool ean = m_zint == BARCODE_EANX || m_zint == BARCODE_EANX_CHK;
    const bool text = showText && !m_text.isEmpty();
    // Everything is captured by value, so painting does not depend on the element and later
    // changes to it do not reach an item already placed.
    return {rect, [modules = m_modules, quietLeft = m_quietLeft, quietRight = m_quietRight, digits = m_text, ean,
                   text, centred = centred](const TReportPaintContext& c, const QRectF& r) {
                if (modules.empty())
                    return;
                QPainter& p = c.painter;
                const double dpm = p.device()->logicalDpiX() / 25.4;
                // On a vector page (a PDF, or a print job, which Qt sends as PDF) the bars keep to
                // the label printer's dots; on a raster device to its own pixels.
                const bool vector = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf;
                const double dot = vector ? kDotMm * dpm : 1.0;
                const int total = quietLeft + int(modules.size()) + quietRight;
                // Whole dots per module, rounded down, so that all bars keep their proportions. An
                // EAN-13 on 46 mm of a vector page has room for 3.25 dots and gets 3, about 0.375
                // mm.
                const double module = std::max(1.0, std::floor(r.width() / (total * dot))) * dot;
                // Snapped to the dot grid, so the bars, which lie whole modules further on, start
                // on a dot too.
                const double left = std::round((r.left() + (centred ? (r.width() - total * module) / 2 : 0)) / dot) * dot;
                const double barsLeft = left + quietLeft * module;
                const double moduleMm = module / dpm;
                // Digits are seven modules high within readable limits: 0.375 mm modules give
                // about 2.6 mm.
                const double digitsMm = std::clamp(7 * moduleMm, 1.6, 2.8);
                const double digitsHeight = text ? digitsMm * 1.15 * dpm : 0;
                const double top = r.top();
                const double barsBottom = r.bottom() - digitsHeight;
                // EAN's guard bars run down into the digits.
                const auto isGuard = [&](size_t x) { return ean && (x < 3 || (x >= 45 && x < 50) || x >= 92); };
                p.save();
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                p.setRenderHint(QPainter::Antialiasing, false);
                for (size_t x = 0; x < modules.size();) {
                    if (!modules[x]) {
                        ++x;
                        continue;
                    }
                    size_t end = x;
                    // Neighbouring dark modules become one rectangle, which leaves no seams
                    // between them. A run also ends where guard and data bars meet, since their
                    // heights differ.
                    while (end < modules.size() && modules[end] && isGuard(end) == isGuard(x))
                        ++end;
                    const double bottom = isGuard(x) && text ? barsBottom + digitsHeight / 2 : barsBottom;
                    p.drawRect(QRectF(barsLeft + double(x) * module, top, double(end - x) * module, bottom - top));
                    x = end;
                }
                if (text) {
                    p.setFont(digitsFont(digitsMm));
                    p.setPen(Qt::black);
                    // Only the top and height of this rectangle are used; draw supplies the
                    // horizontal extent.
                    const QRectF line(0, barsBottom, 0, digitsHeight);
                    const auto draw = [&](double from, double width, const QString& s, Qt::Alignment align) {
                        p.drawText(QRectF(from, line.top(), width, line.height()), int(align | Qt::AlignBottom), s);
                    };
                    // The first digit stands in the left quiet zone, ending one module before the
                    // bars. The others stand in sixes under the two 42-module halves, which start
                    // at modules 3 and 50, between the guards.
                    if (ean && digits.size() == 13) {
                        draw(left, quietLeft * module - module, digits.left(1), Qt::AlignRight);
                        draw(barsLeft + 3 * module, 42 * module, digits.mid(1, 6), Qt::AlignHCenter);
                        draw(barsLeft + 50 * module, 42 * module, digits.mid(7, 6), Qt::AlignHCenter);
                    } else {
                        draw(left, total * module, digits, Qt::AlignHCenter);
                    }
                }
                p.restore();
            }};
}
