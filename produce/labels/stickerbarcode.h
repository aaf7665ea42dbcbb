// Barcodes of the label rows: the symbology numbers the rows name (BarCodeType 0 to 32) drawn
// with zint, carrying the value exactly as the label data hold it.
#pragma once

#include <QImage>
#include <QString>

class QPainter;
class QRectF;

// A symbol's bars, one pixel to a module, and the digits it shows under them.
struct TStickerSymbol {
    QImage bars;
    QString text;
};

// The symbology's name, empty for a number the rows never use.
QString StickerSymbologyName(int barCodeType);
// Whether zint draws the symbology; the rest are refused by name.
bool StickerSymbologySupported(int barCodeType);

// The symbol of `data`. Throws TDbError: a symbology that is not drawn (text 1906), or a value
// the symbology cannot carry (text 1909, with zint's reason).
TStickerSymbol RenderStickerBarcode(int stickerCode, int barCodeType, const QString& data);
// Draws the symbol centred in `rect`, turned `angle` degrees anticlockwise, the digits under the
// bars when `showText`. Modules stay whole device pixels, so the bars keep their proportions.
void DrawStickerBarcode(QPainter& painter, const QRectF& rect, const TStickerSymbol& symbol, bool showText,
                        double angle);
