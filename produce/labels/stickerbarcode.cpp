/*
 * Turns a label row's barcode number and value into a bar image, then paints that image onto a
 * label. A table indexed by the number gives the zint symbology and, for the retail codes, the
 * digit counts it accepts. RenderStickerBarcode throws for a number or value it cannot draw, so a
 * TStickerSymbol it returns has bars. DrawStickerBarcode knows nothing of symbologies: it scales,
 * turns and places the finished image and writes the digits itself. Rendering can therefore be
 * done once, before printing, and the result drawn on several pages.
 */
#include "stickerbarcode.h"

#include "framework/db/dberror.h"
#include "framework/texts/langstrings.h"

#include <QFontMetricsF>
#include <QPainter>
#include <zint.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// zintWithCheck is read only when lengthPlain is set, so the rows that take any value leave it 0.
struct Symbology {
    const char* name;
    int zint;          // 0: not drawn
    int zintWithCheck; // the same symbology when the value already ends in its check digit
    int lengthPlain;   // digits without the check digit (0: any value)
    int lengthOther;   // another length taken without it (0: none)
};

// By BarCodeType. What zint has no symbology for is refused rather than drawn as a look-alike:
// a label whose barcode does not scan as its marketer reads it is worse than none.
constexpr std::array<Symbology, 33> kSymbologies{{
    {"EAN-8", BARCODE_EANX, BARCODE_EANX_CHK, 7, 0},
    {"EAN-13", BARCODE_EANX, BARCODE_EANX_CHK, 12, 0},
    {"Codabar", BARCODE_CODABAR, 0, 0, 0},
    {"Code 39", BARCODE_CODE39, 0, 0, 0},
    {"Code 39 Full ASCII", BARCODE_EXCODE39, 0, 0, 0},
    {"Code 93", BARCODE_CODE93, 0, 0, 0},
    {"Code 93 Full ASCII", BARCODE_CODE93, 0, 0, 0},
    {"Code 128", BARCODE_CODE128, 0, 0, 0},
    {"ABC Codabar", 0, 0, 0, 0},
    {"2 of 5 Datalogic", BARCODE_C25LOGIC, 0, 0, 0},
    {"2 of 5 Interleaved", BARCODE_C25INTER, 0, 0, 0},
    {"2 of 5 Matrix", BARCODE_C25STANDARD, 0, 0, 0},
    {"2 of 5 Industrial", BARCODE_C25IND, 0, 0, 0},
    {"2 of 5 IATA", BARCODE_C25IATA, 0, 0, 0},
    {"2 of 5 Inverted", 0, 0, 0, 0},
    {"ITF-14", BARCODE_ITF14, 0, 0, 0},
    {"ISBN", BARCODE_ISBNX, 0, 0, 0},
    {"ISSN", 0, 0, 0, 0},
    {"ISMN", 0, 0, 0, 0},
    {"UPC-A", BARCODE_UPCA, BARCODE_UPCA_CHK, 11, 0},
    {"UPC-E0", BARCODE_UPCE, BARCODE_UPCE_CHK, 7, 6},
    {"UPC-E1", BARCODE_UPCE, BARCODE_UPCE_CHK, 7, 0},
    {"UPC Shipping", 0, 0, 0, 0},
    {"JAN-8", BARCODE_EANX, BARCODE_EANX_CHK, 7, 0},
    {"JAN-13", BARCODE_EANX, BARCODE_EANX_CHK, 12, 0},
    {"MSI Plessey", BARCODE_MSI_PLESSEY, 0, 0, 0},
    {"PostNet", BARCODE_POSTNET, 0, 0, 0},
    {"OPC", 0, 0, 0, 0},
    {"EAN-128", BARCODE_GS1_128, 0, 0, 0},
    {"2 of 5 COOP", 0, 0, 0, 0},
    {"Code 11", BARCODE_CODE11, 0, 0, 0},
    {"PZN", BARCODE_PZN, 0, 0, 0},
    {"PDF417", BARCODE_PDF417, 0, 0, 0},
}};

// The number is the index into the table, so the order of its rows is part of the label data's
// meaning: a row inserted in the middle would renumber those after it. A number outside 0 to 32
// gives null.
const Symbology* symbologyOf(int barCodeType)
{
    return barCodeType >= 0 && barCodeType < int(kSymbologies.size()) ? &kSymbologies[size_t(barCodeType)] : nullptr;
}

// Lets unique_ptr free the symbol on the throwing paths of RenderStickerBarcode too.
struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
} // namespace

QString StickerSymbologyName(int barCodeType)
{
    const Symbology* s = symbologyOf(barCodeType);
    return s ? QString::fromLatin1(s->name) : QString();
}

bool StickerSymbologySupported(int barCodeType)
{
    const Symbology* s = symbologyOf(barCodeType);
    return s && s->zint != 0;
}

// A number outside the table and one that zint does not draw end in the same error; for the first
// the name in it is empty.
TStickerSymbol RenderStickerBarcode(int stickerCode, int barCodeType, const QString& data)
{
    const Symbology* s = symbologyOf(barCodeType);
    if (!s || s->zint == 0)
        throw TDbError(LangText(1906).arg(barCodeType).arg(StickerSymbologyName(barCodeType)));
    const auto refuse = [&](const QString& reason) {
        return TDbError(LangText(1909).arg(stickerCode).arg(data, reason));
    };
    int symbology = s->zint;
    // For EAN-13, 12 digits go to BARCODE_EANX, which adds the check digit, and 13 go to
    // BARCODE_EANX_CHK, which verifies the last one. UPC-E0 takes 6, 7 or 8 digits, the 8 being
    // the checked form. Other lengths, an empty value or a non-digit are refused here under the
    // symbology's name, before zint sees them.
    if (s->lengthPlain != 0) {
        // The value's own check digit is kept and checked, not computed a second time.
        const bool digits = !data.isEmpty() && std::all_of(data.begin(), data.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        if (digits && data.size() == s->lengthPlain + 1)
            symbology = s->zintWithCheck;
        else if (!digits || (data.size() != s->lengthPlain && data.size() != s->lengthOther))
            throw refuse(QString::fromLatin1(s->name));
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw refuse(u"out of memory"_s);
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    // GS1 data mark their application identifiers with square brackets unless GS1PARENS_MODE is
    // set, so a value that opens with "(" needs the extra flag to be read as the label data wrote
    // it.
    if (symbology == BARCODE_GS1_128)
        symbol->input_mode = GS1_MODE | (data.startsWith(u'(') ? GS1PARENS_MODE : 0);
    if (symbology == BARCODE_CODE11)
        symbol->option_2 = 2;   // no check digits: the symbol carries the value alone
    symbol->show_hrt = 0;       // the digits are drawn at the label's own resolution
    symbol->scale = 0.5f;       // one pixel to a module
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                              int(bytes.size()), 0);
    // Codes below ZINT_ERROR are warnings: the symbol was still made and is used.
    if (rc >= ZINT_ERROR || !symbol->bitmap)
        throw refuse(QString::fromLatin1(symbol->errtxt));
    TStickerSymbol result;
    // The QImage only borrows zint's bitmap, which is freed with the symbol on return, so copy()
    // is needed to own the pixels. The row length is given because zint packs rows at 3 bytes a
    // pixel, while QImage would otherwise expect them padded to 4 bytes.
    result.bars = QImage(symbol->bitmap, symbol->bitmap_width, symbol->bitmap_height, symbol->bitmap_width * 3,
                         QImage::Format_RGB888)
                      .copy();
    result.text = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
    return result;
}

void DrawStickerBarcode(QPainter& painter, const QRectF& rect, const TStickerSymbol& symbol, bool showText,
                        double angle)
{
    if (symbol.bars.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    // Brings the angle into 0 to 360, so that -90 becomes 270 and the right-angle tests below hold
    // for negative angles as well.
    double turn = std::fmod(angle, 360.0);
    if (turn < 0)
        turn += 360;
    // At 90 and 270 the symbol's length runs along the rectangle's height, so the two sides swap.
    const bool upright = turn == 90 || turn == 270;
    const bool square = std::fmod(turn, 90.0) == 0;
    // The rectangle the unturned symbol fills.
    double along = upright ? rect.height() : rect.width();
    double across = upright ? rect.width() : rect.height();
    if (!square) {
        const double r = turn * std::numbers::pi / 180.0;
        const double w = symbol.bars.width(), h = symbol.bars.height();
        // The box around a turned w by h image measures w·|cos| + h·|sin| by w·|sin| + h·|cos|;
        // the smaller ratio keeps both sides inside. A 100 by 50 image at 45 degrees needs about
        // 106 by 106, so a 212 by 212 rectangle gives a fit of about 2.
        const double fit = std::min(rect.width() / (std::fabs(w * std::cos(r)) + std::fabs(h * std::sin(r))),
                                    rect.height() / (std::fabs(w * std::sin(r)) + std::fabs(h * std::cos(r))));
        along = w * fit;
        across = h * fit;
    }
    // Rounded down so that each module gets the same number of pixels: 95 modules in 300 units
    // take 3 each, 285 in all, and the rest stays as margin. Below one pixel a module the minimum
    // of 1 wins and the bars run wider than the rectangle. Oblique angles use the fitted width
    // instead.
    const int modulePixels = std::max(1, int(along / symbol.bars.width()));
    const double width = square ? double(symbol.bars.width() * modulePixels) : along;
    const QFont font(u"DejaVu Sans"_s);
    QFont digits = font;
    digits.setPixelSize(std::max(6, int(across * 0.16)));
    const double textHeight = showText && !symbol.text.isEmpty() ? QFontMetricsF(digits, painter.device()).height() : 0;
    // The digits take their height out of the bars, so both together still fill the rectangle's
    // height.
    const double barsHeight = std::max(1.0, across - textHeight);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.translate(rect.center());
    // Qt turns clockwise for positive angles, hence the minus. The origin now lies at the
    // rectangle's centre, which is why the coordinates below start at minus half the size.
    painter.rotate(-turn);
    const QRectF bars(-width / 2, -across / 2, width, barsHeight);
    painter.drawImage(bars, symbol.bars);
    if (textHeight > 0) {
        painter.setFont(digits);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(-width / 2, bars.bottom(), width, textHeight), Qt::AlignCenter, symbol.text);
    }
    painter.restore();
}
