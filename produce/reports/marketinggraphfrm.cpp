/*
 * Provides the common body of the marketing graphs: a dataset over the procedure a derived form
 * names, a bar chart over it and a one-page layout. The base constructor does all of this before
 * the derived constructor adds its series through addBars or addResultSeries. That order works
 * because the page asks the chart for its painter only when the title band prints, by which time
 * the series exist and the dataset can have been opened. UserInfoText also serves reports outside
 * this hierarchy.
 */
#include "marketinggraphfrm.h"

#include "framework/data/dm.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/datasetutils.h"

using namespace Qt::StringLiterals;

namespace {
// Text numbers for LangText, which is called while a form is built or a label is made.
constexpr int kSeasonLine = 4901;   // "סיכום שווק לשנת עבודה"
constexpr int kTons = 4905;         // "יבול בטון לדונם"
constexpr int kShekels = 4906;      // revenue in shekels per dunam
constexpr int kPrice = 4907;        // average price in shekels per kilogram
constexpr int kNote = 4909;         // a delivery note, in a bar's label
} // namespace

QString UserInfoText(const QString& field)
{
    const TTvADODataSet* user = Data ? Data->UserInfoQry : nullptr;
    // The checks run left to right, so a missing data module, a missing or closed dataset and an
    // empty one each give an empty string before any field is read.
    return user && user->Active() && !user->IsEmpty() ? user->FieldByName(field).asString().trimmed() : QString();
}

TMarketingGraphFrm::TMarketingGraphFrm(const QString& name, const QString& procedure, const char* fields,
                                       int chartTitle, QWidget* parent)
    : TTvBasicRptFrm(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    Qry1.setParent(this);
    Qry1.setObjectName(u"Qry1"_s);
    Qry1.CommandType = cmdStoredProc;
    // The procedure is only named here; the dataset is not opened, so its parameters can still be
    // set.
    Qry1.CommandText = procedure;
    Qry1.setLockType(ltReadOnly);
    AddFields(Qry1, fields);
    QRChart1.setParent(this);
    QRChart1.title = LangText(chartTitle);
    QRChart1.legendVisible = true;
    QRChart1.bottomLabelsAngle = 300;
    // Creates the labels that FormCreate then fills; swapped, FormCreate would write through null
    // pointers.
    layOut();
    FormCreate();
}

// Sets no category field: a derived form supplies the bar texts through the series' label or
// labelField. The returned reference lets it adjust the series further.
TReportChartSeries& TMarketingGraphFrm::addBars(const QString& name, int title, const QString& field,
                                                const QString& mask)
{
    TReportChartSeries& series = QRChart1.addSeries(TReportSeriesLook::Bar, name);
    series.title = LangText(title);
    series.dataSet = &Qry1;
    series.yField = field;
    series.marks = TReportSeriesLook::ValueMarks;
    series.marksMask = mask;
    return series;
}

// Takes the pointers by reference and sets all three, so a derived form must call it before
// touching its own series members.
void TMarketingGraphFrm::addResultSeries(TReportChartSeries*& tons, TReportChartSeries*& shekels,
                                         TReportChartSeries*& price)
{
    QRChart1.barWidth = 0.15;
    QRChart1.rightDecimals = 2;
    QRChart1.leftDecimals = 0;
    tons = &addBars(u"Series1"_s, kTons, u"TonPerDunam"_s, u"#,##0.00"_s);
    tons->rightAxis = true;
    // Opposite offsets move the tons and shekels bars apart, 25 to one side and 25 to the other,
    // while the price bar keeps its default place in the group.
    tons->offset = 25;
    shekels = &addBars(u"Series2"_s, kShekels, u"NISperDunam"_s, u"###,##0"_s);
    shekels->offset = -25;
    price = &addBars(u"Series3"_s, kPrice, u"AvgPrice"_s, u"#,##0.00"_s);
    price->color = QColor(240, 210, 0);   // yellow
    price->rightAxis = true;
}

QString TMarketingGraphFrm::deliveryLabel(const TDataSet& rows, const QString& name)
{
    const int note = rows.FieldByName(u"SendNo"_s).asInteger();
    // A positive note number marks a delivery row: name "A" with note 17 gives "A - ", the note
    // text and 17. With 0 the name stands alone.
    return note > 0 ? u"%1 - %2 %3"_s.arg(name, LangText(kNote)).arg(note) : name;
}

void TMarketingGraphFrm::layOut()
{
    QR1.orientation = QPageLayout::Landscape;
    QR1.direction = Qt::RightToLeft;
    QR1.title = LangText(kSeasonLine);
    phBand->enabled = false;   // the title band holds the whole page

    const double width = QR1.printableWidth();
    // The page height less its margins, in millimetres; the orientation must already be set. On A4
    // landscape with 10 mm margins it is 190, so the band is 189 high and the chart runs from 24
    // to 188, just inside it.
    const double height =
        QPageLayout(QR1.pageSize, QR1.orientation, QR1.margins, QPageLayout::Millimeter).paintRect().height();
    TReportBand& title = QR1.addBand(TReportBandKind::Title, height - 1);
    title.name = u"TitleBand1"_s;

    // The grower at the leading edge.
    QFont bold = QR1.font;
    bold.setPointSize(12);
    bold.setBold(true);
    lblName = &title.addLabel({width - 90, 0, 90, 6}, QString());
    lblName->name = u"lblName"_s;
    lblName->font = bold;
    lblAddress = &title.addLabel({width - 90, 6, 90, 5}, QString());
    lblAddress->name = u"lblAddress"_s;

    QFont heading = QR1.font;
    heading.setPointSize(15);
    heading.setBold(true);
    lbl1 = &title.addLabel({0, 12, width, 8}, LangText(kSeasonLine));
    lbl1->name = u"lbl1"_s;
    lbl1->font = heading;
    lbl1->alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    title.addShape({0, 21, width, 1}, TReportShape::HorizontalLine);

    const QRectF chartRect(0, 24, width, height - 26);
    TReportPaint& chart = title.addPaint(chartRect, {});
    chart.name = u"Chart1"_s;
    // The rows and the series as they are when the page is laid out.
    title.BeforePrint = [this, &chart, chartRect](TReportBand&) {
        // Millimetres to pixels at 96 per inch: a width of 254 mm becomes 960.
        chart.paint = QRChart1.painter(chartRect.size() * (96 / 25.4));
        return true;
    };
}

void TMarketingGraphFrm::FormCreate()
{
    // The profile is read once, during construction, so a later change to it does not reach an
    // open form.
    lblName->caption = UserInfoText(u"Name"_s);
    lblAddress->caption = UserInfoText(u"Address"_s);
}
