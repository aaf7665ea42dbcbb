// What the five printed forms of a delivery note share: the note's rows; a title band on every
// page with the logos, the page and print time, the grower and the client; the heading and the
// column titles once; a line for each delivery line; the sums once; and the maker's line with
// the receiver's signature at the foot of every page. Each form says only its own columns, sums
// and lines. A form lives for one print and frees itself when it closes.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/reports/tvbasicrptfrm.h"

#include <QHash>
#include <QList>

class TSendRBaseFrm : public TTvBasicRptFrm {
    Q_OBJECT
public:
    ~TSendRBaseFrm() override;

    // "SPR500_SendR;1" (@PUser, @PSerial, @PLang, @PStatus): the note, a row for each line.
    TTvADODataSet Qry1;

    // The title band's parts that its handlers change.
    TReportImage* imgUserLogo = nullptr;
    TReportLabel* lblName = nullptr;
    TReportLabel* lblAddress = nullptr;
    TReportLabel* lblTel = nullptr;
    TReportLabel* lblVatNo = nullptr;

    // The grower's own logo (the file "LogoPath" under the key of the note's account, placed by
    // "UserLogoX", "UserLogoY", "UserLogoW" and "UserLogoH") and the grower's details unless
    // "DoNotPrintUserDetailsInSendR" is "1". A place that is no whole number ends the print.
    void QR1BeforePrint();
    // The marketer's logos by the note's marketer; without the product code for marketer 100.
    void QRBand1BeforePrint();
    // LineTotal = Weight x Price.
    void Qry1CalcFields();

    // What a form declares of itself.
    struct Column {
        QString field;
        QString title;
        int width;                 // pixels at 96 to the inch
        QString mask;              // of the line's value
        QString sumMask;           // set: the footer sums the column
        bool tick;                 // a Boolean shown as a tick
    };
    // A sum of a field that has no column, beside the footer's total.
    struct FooterSum {
        QString field;
        QString title;
        QString mask;
    };
    struct Options {
        QString headingField = QStringLiteral("CardHeader");
        bool vehicleLines = true;        // driver, truck, departure and the print's status
        bool transferLines = false;      // container, closure, sending and receiving warehouses
        bool marketerLogos = false;
        bool ownLogoForAnyMarketer = false;   // else only for marketers 0 and 6
        bool driverSignature = true;
        bool vatNotice = false;          // a bill only: no VAT document
        QList<FooterSum> footerSums;
    };

protected:
    TSendRBaseFrm(const QString& name, const TDataSet& profile, const Options& options,
                  const QList<Column>& columns, QWidget* parent);

    // The grower's name, address, phone and VAT number from the profile.
    void FormCreate(const TDataSet& profile);

private:
    struct ColumnParts {
        QRectF place;              // in the bands, millimetres
        TReportText* title = nullptr;
        TReportText* value = nullptr;
        TReportText* sum = nullptr;
    };
    void buildTitleBand();
    void buildColumns();
    void buildPageFooter();
    void placeColumn(ColumnParts& parts, double left, double width);
    int marketerCode() const;

    Options m_options;
    QList<Column> m_columns;
    QHash<QString, ColumnParts> m_parts;
    QHash<QString, TReportImage*> m_marketerLogos;
};
