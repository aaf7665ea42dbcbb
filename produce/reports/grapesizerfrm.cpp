/*
 * Builds the grape-grading report: two stored-procedure datasets, a chart with one line series
 * over each, and a page made of a header, one chart band and a footer. The constructor sets up
 * data and chart first, then layOut creates the labels and FormCreate fills them from the user's
 * profile. No procedure is named here, so the datasets stay closed until the form's user names and
 * opens them. The chart reads them when the detail band is about to print.
 */
#include "grapesizerfrm.h"

#include "marketinggraphfrm.h"

#include "framework/utils/datasetutils.h"

using namespace Qt::StringLiterals;

TGrapeSizeRFrm* GrapeSizeRFrm = nullptr;

TGrapeSizeRFrm::TGrapeSizeRFrm(QWidget* parent) : TTvBasicRptFrm(parent)
{
    setObjectName(u"GrapeSizeRFrm"_s);
    // The screen registry returns this pointer while it is set, so a second opening gets the same
    // form.
    GrapeSizeRFrm = this;
    setAttribute(Qt::WA_DeleteOnClose);
    for (auto [qry, name, fields] : {std::tuple{&Qry1, u"Qry1"_s, "TotWeight:F Price:F TotPerGrower:F Grade:F"},
                                     std::tuple{&Qry2, u"Qry2"_s, "Grade:F TotWeight:F"}}) {
        // The datasets are members that also have a Qt parent. Members are destroyed before the
        // QObject base deletes its children, and each leaves its parent at that point, so neither
        // is deleted twice.
        qry->setParent(this);
        qry->setObjectName(name);
        qry->CommandType = cmdStoredProc;
        qry->setLockType(ltReadOnly);
        AddFields(*qry, fields);
    }

    QRChart1.setParent(this);
    QRChart1.legendVisible = true;
    QRChart1.bottomTitle = u"סווג"_s;
    QRChart1.bottomDecimals = 1;
    QRChart1.bottomLabelsAngle = 90;
    QRChart1.leftDecimals = 0;
    QRChart1.rightDecimals = 0;
    Series1 = &QRChart1.addSeries(TReportSeriesLook::Line, u"Series1"_s);
    Series1->title = u"מגדל"_s;
    Series1->dataSet = &Qry1;
    Series1->xField = u"Grade"_s;
    Series1->yField = u"TotWeight"_s;
    Series1->marks = TReportSeriesLook::PercentMarks;
    Series1->marksMask = u"##0 %"_s;
    // The grower's weights get the right axis and everyone's keep the left; on one shared scale
    // the far larger total could flatten the grower's line.
    Series1->rightAxis = true;
    Series2 = &QRChart1.addSeries(TReportSeriesLook::Line, u"Series2"_s);
    Series2->title = u"כל המגדלים"_s;
    Series2->dataSet = &Qry2;
    Series2->xField = u"Grade"_s;
    Series2->yField = u"TotWeight"_s;
    Series2->color = QColor(0, 150, 40);   // green
    // layOut has to run first, because FormCreate writes through the label pointers that it sets.
    layOut();
    FormCreate();
}

TGrapeSizeRFrm::~TGrapeSizeRFrm()
{
    // Clears the pointer only while it is this form's own, so a form that took it over later stays
    // reachable.
    if (GrapeSizeRFrm == this)
        GrapeSizeRFrm = nullptr;
}

void TGrapeSizeRFrm::layOut()
{
    QR1.direction = Qt::RightToLeft;
    QR1.title = u"דו\"ח סווג לפי זן - מגדל מול כל המגדלים"_s;
    const double width = QR1.printableWidth();

    TReportBand& header = QR1.addBand(TReportBandKind::PageHeader, 36);
    header.name = u"PageHeaderBand1"_s;
    QFont bold = QR1.font;
    bold.setPointSize(12);
    bold.setBold(true);
    // Positions count in millimetres from the left, so width - 80 sets the 80 mm block against the
    // right edge, where a right-to-left page begins.
    lblName = &header.addLabel({width - 80, 0, 80, 6}, QString());
    lblName->name = u"lblName"_s;
    lblName->font = bold;
    lblAddress = &header.addLabel({width - 80, 6, 80, 5}, QString());
    lblAddress->name = u"lblAddress"_s;
    lblVatNo = &header.addLabel({width - 80, 11, 80, 5}, QString());
    lblVatNo->name = u"lblVatNo"_s;
    // The printing's date, time and page at the trailing edge, each after its label.
    const std::pair<const char16_t*, double> printing[] = {
        {u"תאריך: [DATE]", 0}, {u"שעת הדפסה: [TIME]", 5}, {u"דף מספר: [PAGENUMBER]", 10}};
    for (const auto& [pattern, top] : printing)
        header.addSysData({0, top, 50, 5}, QString::fromUtf16(pattern)).alignment = Qt::AlignTrailing | Qt::AlignVCenter;

    QFont heading = QR1.font;
    heading.setPointSize(15);
    heading.setBold(true);
    Title1 = &header.addLabel({0, 18, width, 9}, QR1.title);
    Title1->name = u"Title1"_s;
    Title1->font = heading;
    Title1->alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    RangeHeader = &header.addLabel({0, 27, width, 6}, QString());
    RangeHeader->name = u"RangeHeader"_s;
    RangeHeader->alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    header.addShape({0, 34, width, 1}, TReportShape::HorizontalLine);

    // One chart of the two datasets: the report runs once, over no records of its own.
    QR1.itemCount = 1;
    const QRectF chartRect(0, 2, width, 210);
    // The band ends 2 mm below the chart: 2 + 210 + 2 gives a height of 214 mm.
    TReportBand& detail = QR1.addBand(TReportBandKind::Detail, chartRect.bottom() + 2);
    detail.name = u"QRBand1"_s;
    TReportPaint& chart = detail.addPaint(chartRect, {});
    chart.name = u"Chart1"_s;
    detail.BeforePrint = [this, &chart, chartRect](TReportBand&) {
        // Converts millimetres to pixels at 96 per inch: the height of 210 becomes 210 * 96 /
        // 25.4, about 794. The painter is requested here and not in layOut, since the datasets are
        // still closed during construction.
        chart.paint = QRChart1.painter(chartRect.size() * (96 / 25.4));
        return true;
    };
    TReportBand& footer = phBand->addFooter(6);
    footer.name = u"QRGroupFooterBand1"_s;
}

void TGrapeSizeRFrm::FormCreate()
{
    lblName->caption = UserInfoText(u"Name"_s);
    lblAddress->caption = UserInfoText(u"Address"_s);
    const QString vatNo = UserInfoText(u"VatNo"_s);
    // Without a number the line stays blank instead of showing its prefix alone.
    lblVatNo->caption = vatNo.isEmpty() ? QString() : u"מס' עוסק מורשה: "_s + vatNo;
}
