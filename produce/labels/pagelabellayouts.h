// The marketers' fixed label layouts, printed page by page on the label printer: the grower's own
// box label, the traceability labels, the product-picture label (JQX) and the Edeka label. Each
// form holds its page reports, each report one loop band printed once per label; components keep
// their names, and a disabled one is not printed: filling enables what a layout needs.
#pragma once

#include "pagelabelbarcode.h"

#include "framework/reports/pagereport.h"

#include <QDate>
#include <QString>
#include <initializer_list>
#include <vector>

class TDataSet;

// What a page label is filled from: the row of label data and the dialog's entries.
struct TPageLabelSource {
    const TDataSet* data = nullptr;   // the row of "SP83s_GrowersStickers;1"
    QString plotNo;                   // the plot number entry
    QString plotText;                 // the plot's TypeInfo, "/" and the plot number
    bool organic = false;             // the dialog's plot is organic
    QString dailyCode;                // the entries
    QString growerName;
    QDate date;
    QString exportDestCode;           // the product's, in the marketer's catalogue
    QString typeCode;
    QString userId;                   // the user's profile
    QString userEngAddress;
    int shift = 0;                    // the shift entry, in pixels

    // The text of a field of the label data.
    QString value(const QString& field) const;
};

class TPageLabelFrm {
public:
    TPageLabelFrm() = default;
    virtual ~TPageLabelFrm();
    TPageLabelFrm(const TPageLabelFrm&) = delete;
    TPageLabelFrm& operator=(const TPageLabelFrm&) = delete;

    // A component of the form's reports by name; nullptr when there is none.
    TReportElement* component(const QString& name) const;
    template <class T> T& component(const QString& name) const { return dynamic_cast<T&>(*component(name)); }

protected:
    // Sets the caption of the labels named.
    void setCaption(std::initializer_list<QString> names, const QString& text) const;
    // The brand line shown, with `brand` or its own caption when empty, and the `QrEan1` barcode
    // as EAN-128 of EanNo, 160 pixels wide: the traceability labels of marketers 102 and 112.
    void fillBrandAndEan128(const TPageLabelSource& source, const QString& brand) const;

    // A label page of `width` x `length` mm with its loop band, which fills the page above the
    // bottom margin.
    TReportBand& setUpReport(TPageReport& report, double width, double length, double bottomMargin,
                             const QString& bandName);

private:
    std::vector<const TPageReport*> m_reports;
};

// Sets the label's font from `from` points down, a point at a time, while its text is wider than
// `pixels` screen pixels, but not below 6 points: a name that never fits prints at 6.
void ShrinkLabelToWidth(TReportText& label, double pixels, int from = 22);

class TSticker1RFrm final : public TPageLabelFrm {
public:
    TSticker1RFrm();

    int MarketerCode = 0;   // 104 for the KVR layout only

    TPageReport QR1;   // 100 x 40 mm: the traceability label, and the KVR one
    TPageReport QR2;   // 70.1 x 32 mm: Borec's and Vinsk's
    TPageReport QR3;   // 100 x 40 mm: the grower's own box label
    TReportBand* Loop1;
    TReportBand* Loop2;
    TReportBand* Loop1M0;

    bool Loop1BeforePrint(TReportBand& band);
    bool Loop1M0BeforePrint(TReportBand& band);

    // The grower's own label (QR3).
    void FillOwnLabel(const TPageLabelSource& source);
    // QR1 for marketers 102 and 112: the brand line shows `brand`, or its own caption when empty.
    void FillTraceability(const TPageLabelSource& source, const QString& brand);
    // QR1 as KVR's label.
    void FillKvr(const TPageLabelSource& source);
    // QR2 with Borec's logo, else Vinsk's.
    void FillQR2(const TPageLabelSource& source, bool borec);

private:
    // What QR1 shows alike for every marketer.
    void fillQR1(const TPageLabelSource& source) const;
};

class TSticker2RFrm final : public TPageLabelFrm {
public:
    TSticker2RFrm();

    TPageReport QR1;   // 75 x 38 mm
    TReportBand* Loop1;

    // For marketers 102 and 112: the brand line shows `brand`, or its own caption when empty.
    void Fill(const TPageLabelSource& source, const QString& brand);
};

class TJQXStickersFrm final : public TPageLabelFrm {
public:
    TJQXStickersFrm();

    int MarketerCode = 0;
    TPageReport QR1;   // 105 x 80 mm
    TReportBand* Loop1;

    // For marketer 104 or 111 and its sticker 1041 ... 1050 or 1111 ... 1119: the sticker's last
    // digit names the product picture.
    void Fill(const TPageLabelSource& source, int marketerCode, int stickerCode);
};

class TEdekaStickersFrm final : public TPageLabelFrm {
public:
    TEdekaStickersFrm();

    TPageReport QR1;   // 68 x 54 mm
    TReportBand* Loop1;

    bool Loop1BeforePrint(TReportBand& band);
    void Fill(const TPageLabelSource& source);
};
