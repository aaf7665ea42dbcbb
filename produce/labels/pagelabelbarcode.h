// The barcodes of the page labels: EAN-13, Code 128 and EAN-128 (GS1-128) made with zint and
// drawn as bars on whole printer dots with their quiet zones, so the label and its PDF scan alike.
#pragma once

#include "framework/reports/reportelements.h"

#include <QString>
#include <vector>

enum class TPageSymbology {
    Ean13,     // 12 digits, or 13 whose last is the check digit
    Code128,   // the text as it stands
    Ean128,    // GS1 data with its identifiers in parentheses; any other text as plain Code 128
};

class TPageLabelBarcode final : public TReportElement {
public:
    TPageLabelBarcode(const QRectF& rect, TPageSymbology symbology, bool showText);

    TPageSymbology symbology;
    bool showText;   // the digits under the bars
    bool centred = false;   // else the quiet zone starts at the left edge

    // Encodes `value` for the width the element has now. Throws TDbError naming the value when
    // the symbology cannot carry it (letters for EAN-13, a wrong check digit, an unknown GS1
    // identifier or a value that does not fit its identifier), or when its bars would be too
    // thin to scan at this width.
    void setValue(const QString& value);
    const QString& value() const { return m_value; }
    // What the symbol carries: zint's symbology and its human-readable text.
    int encodedSymbology() const { return m_zint; }
    const QString& encodedText() const { return m_text; }

    TReportPlacedItem place(const TReportLayoutContext& context) const override;

private:
    QString m_value;
    int m_zint = 0;
    QString m_text;
    std::vector<bool> m_modules;   // dark modules, left to right
    int m_quietLeft = 0;
    int m_quietRight = 0;
};
