/*
 * Prints the month's salary rows as a landscape, right-to-left table grouped by paying holding,
 * and exports the same rows to a spreadsheet. The constructor sets up Qry1 and builds the bands
 * once; their closures read the current row and the stored month only at printing, so OpenMonth
 * must run before a report or an export has data. Detail cells and sums share the same value
 * functions, which keeps the totals in step with the lines. Column places are constants measured
 * from the right edge and turned into page rectangles by two helpers.
 */
#include "workersseleryshortrfrm.h"
#include "salaryreports.h"

#include "framework/db/connection.h"
#include "framework/forms/gridexport.h"
#include "framework/ui/gridutils.h"

using namespace Qt::StringLiterals;

// The form created last, or null after its destruction.
TWorkersSeleryShortRFrm* WorkersSeleryShortRFrm = nullptr;

namespace {
// AlignAbsolute keeps this the physical right, which a right-to-left layout would otherwise swap
// to the left.
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;

// The list's columns from the right edge of the landscape page: each one's right end and width.
struct Column {
    // The distance from the page's right edge to the column's right end, so it grows leftwards.
    double right;
    double width;
};
// The columns adjoin, from the worker at 0 to the last day column, which ends at 263 + 14 = 277,
// the whole of kWidth. A changed width shifts the columns after it.
constexpr Column kWorker{0, 42}, kVornNo{42, 14}, kPassport{56, 18};
constexpr Column kHoursColumns[4] = {{74, 13}, {87, 13}, {100, 13}, {113, 13}};
constexpr Column kPrices[3] = {{126, 13}, {139, 13}, {152, 13}};
constexpr Column kBonuses{165, 16}, kTotal{181, 20}, kAdvances{201, 16}, kLeft{217, 18};
constexpr Column kDays[3] = {{235, 14}, {249, 14}, {263, 14}};
constexpr double kWidth = 277;

// Turns the distance from the right into a left edge: kVornNo, 42 from the right and 14 wide,
// starts at 277 - 42 - 14 = 221 and ends at 235.
QRectF at(const Column& column, double top, double height = kSalaryLine)
{
    return {kWidth - column.right - column.width, top, column.width, height};
}
// One rectangle over adjoining columns, with first the rightmost and last the leftmost. The four
// hours columns give a left edge of 277 - 113 - 13 = 151 and a width of 126 - 74 = 52.
QRectF spanning(const Column& first, const Column& last, double top, double height = kSalaryLine)
{
    return {kWidth - last.right - last.width, top, last.right + last.width - first.right, height};
}

// The spreadsheet's columns and their captions, as the office's payroll sheets have them.
const std::pair<const char16_t*, const char16_t*> kSheetColumns[] = {
    {u"VornNo", u"משק אב"},
    {u"VornPayingNo", u"משק משלם"},
    {u"Name", u"שם עובד"},
    {u"EngName", u"שם אנגלי"},
    {u"PassportNo", u"מס דרכון"},
    {u"HoursInWorkingDay", u"שעות ביום עבודה"},
    {u"RegularHours", u"שעות רגילות"},
    {u"RegularHoursForCalc", u"שעות רגילות לתשלום"},
    {u"ExtraHours", u"שעות נוספות"},
    {u"ExtraHours2", u"שעות נוספות ב"},
    {u"PricePerRegularHour", u"מחיר שעה רגילה"},
    {u"PricePerExtraHours", u"מחיר שעה נוספת "},
    {u"PricePerExtraHours2", u"מחיר שעה נוספת ב"},
    {u"TotalPayment", u"סה\"כ לתשלום"},
    {u"Bonuses", u"בונוס"},
    {u"ExtraBonus", u"בונוס נוסף"},
    {u"InAdvancePayments", u"מקדמות"},
    {u"Remarks", u"הערות"},
    {u"DaysOff", u"ימי חופש"},
    {u"SicknessDays", u"ימי מחלה"},
    {u"OtherDays", u"ימי חופש אחרים"},
};
} // namespace

TWorkersSeleryShortRFrm::TWorkersSeleryShortRFrm(TRangeFrm& range, QWidget* parent) : TTvBasicRptFrm(parent)
{
    WorkersSeleryShortRFrm = this;
    setObjectName(u"WorkersSeleryShortRFrm"_s);
    // The form is deleted on closing, so it has to live on the heap.
    setAttribute(Qt::WA_DeleteOnClose);
    SetUpMonthList(Qry1, u"Qry1"_s, u"SP24s_WorkersFromWorkersSelerys;1"_s, false);
    QR1.dataSet = &Qry1;
    QR1.orientation = QPageLayout::Landscape;
    QR1.direction = Qt::RightToLeft;
    QR1.title = u"סיכום שעות עבודה"_s;
    QR1.printIfEmpty = false;
    defineBands(range);
}

TWorkersSeleryShortRFrm::~TWorkersSeleryShortRFrm()
{
    // A newer form may have taken over the pointer, which then stays as it is.
    if (WorkersSeleryShortRFrm == this)
        WorkersSeleryShortRFrm = nullptr;
}

// Takes no list of workers, unlike the detailed statement. False means that the month has no rows.
bool TWorkersSeleryShortRFrm::OpenMonth(TTvADOConnection& connection, int userCode, const TPayrollMonth& month)
{
    // Kept for the page header, whose title is worked out at printing.
    m_month = month;
    OpenMonthList(Qry1, connection, userCode, month);
    return !Qry1.IsEmpty();
}

// Exports the rows that OpenMonth left in Qry1, so that must have run first.
void TWorkersSeleryShortRFrm::ExportToSheet(const QString& fileName)
{
    TSpreadsheetExport sheet;
    // Fields and captions are filled in step, in the table's order. A caption entry has the form
    // field=caption, so it begins with the field's name, as in "VornNo=".
    for (const auto& [field, caption] : kSheetColumns) {
        sheet.exportedFields << QString::fromUtf16(field);
        sheet.captions << QString::fromUtf16(field) + u'=' + QString::fromUtf16(caption);
    }
    ExportDataSetToXlsx(Qry1, sheet, fileName, true);
}

// Helpers that capture by reference work only within this call. Whatever the bands keep captures
// by value, since it runs after the locals are gone.
void TWorkersSeleryShortRFrm::defineBands(TRangeFrm& range)
{
    QFont bold = QR1.font;
    bold.setBold(true);
    QFont small = QR1.font;
    small.setPointSizeF(8);
    QFont smallBold = small;
    smallBold.setBold(true);
    phBand->enabled = false;

    // The base of the numeric cells and sums: the field's number in the row that is current when
    // it is called.
    const auto value = [this](const QString& name) { return Qry1.FieldByName(name).asFloat(); };
    const auto bonuses = [value] { return value(u"Bonuses"_s) + value(u"ExtraBonus"_s); };
    // With a total of 6255 and advances of 1500 the balance is 4755; advances above the total make
    // it negative.
    const auto balance = [value] { return value(u"TotalPayment"_s) - value(u"InAdvancePayments"_s); };

    // Shared with the BeforePrint closure, which needs it after this method ends.
    auto letterhead = std::make_shared<TSalaryLetterhead>(range);
    TReportBand& header = QR1.addBand(TReportBandKind::PageHeader, 24);
    header.name = u"PageHeaderBand1"_s;
    letterhead->addTo(header, 0);
    // An expression and not a fixed label, because the bands are built in the constructor, before
    // OpenMonth sets the month.
    TReportExpr& month = header.addExpr({0, 16, kWidth, 7}, [this] {
        return u"סיכום שעות עבודה לחודש: "_s + SalaryMonthText(m_month);
    });
    QFont heading = bold;
    heading.setPointSizeF(13);
    month.font = heading;
    month.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    QR1.BeforePrint = [this, letterhead](TPageReport&) {
        // The rows tell whose letterhead setting applies; without rows the code passed is 0.
        letterhead->showFor(Qry1.Active() && !Qry1.IsEmpty() ? Qry1.FieldByName(u"UserCode"_s).asInteger() : 0);
    };

    // A group whenever the paying holding changes from the row before.
    TReportBand& group = QR1.addGroupHeader(u"VornPayingNo"_s, 20);
    // The grouping relies on the order of the rows: holdings 12, 15, 12 in succession make three
    // groups, with two separate sums for 12.
    group.name = u"GroupHeaderBand1"_s;
    TReportExpr& paying = group.addExpr({kWidth - 80, 1, 80, 6}, [this] {
        return u"משק משלם: "_s + Qry1.FieldByName(u"VornPayingNo"_s).asString();
    });
    paying.font = bold;
    paying.alignment = kRight;
    const auto title = [&](const QRectF& rect, const QString& caption) {
        TReportLabel& label = group.addLabel(rect, caption);
        label.font = smallBold;
        label.wordWrap = true;
        label.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    };
    // Full titles are 11 high and end at 8 + 11 = 19, where the rule is drawn. The hours and
    // prices split that height into a shared title and a second line of column titles.
    const double top = 8;
    title(at(kWorker, top, 11), u"עובד"_s);
    title(at(kVornNo, top, 11), u"משק אב"_s);
    title(at(kPassport, top, 11), u"דרכון"_s);
    title(spanning(kHoursColumns[0], kHoursColumns[3], top), u"מספר שעות"_s);
    const QString hourTitles[] = {u"רגילות"_s, u"רגילות לתשלום"_s, u"נוספות א"_s, u"נוספות ב"_s};
    for (int i = 0; i < 4; ++i)
        title(at(kHoursColumns[i], top + kSalaryLine, 6), hourTitles[i]);
    title(spanning(kPrices[0], kPrices[2], top), u"מחיר שעה"_s);
    const QString priceTitles[] = {u"רגילה"_s, u"נוספת א"_s, u"נוספת ב"_s};
    for (int i = 0; i < 3; ++i)
        title(at(kPrices[i], top + kSalaryLine, 6), priceTitles[i]);
    title(at(kBonuses, top, 11), u"בונוסים"_s);
    title(at(kTotal, top, 11), u"סה\"כ"_s);
    title(at(kAdvances, top, 11), u"מקדמות"_s);
    title(at(kLeft, top, 11), u"יתרה"_s);
    const QString dayTitles[] = {u"ימי חופש"_s, u"ימי מחלה"_s, u"ימי חופש אחר"_s};
    for (int i = 0; i < 3; ++i)
        title(at(kDays[i], top, 11), dayTitles[i]);
    group.addShape({0, 19, kWidth, 1}, TReportShape::HorizontalLine);

    // A line per row.
    TReportBand& detail = QR1.addBand(TReportBandKind::Detail, kSalaryLine);
    detail.name = u"DetailBand1"_s;
    // The text function is moved into the band and called for each printed line, so it may hold
    // nothing that ends with this method.
    const auto cell = [&](const Column& column, std::function<QString()> text) {
        TReportExpr& e = detail.addExpr(at(column, 0), std::move(text));
        e.font = small;
        e.alignment = kRight;
        return &e;
    };
    const auto number = [&](const Column& column, std::function<double()> v, const QString& mask) {
        cell(column, [v, mask] { return formatFloatMask(v(), mask); });
    };
    // Copies value and the name's pointer, so the names must be string literals or live as long.
    const auto field = [value](const char16_t* name) { return [value, name] { return value(QString::fromUtf16(name)); }; };
    cell(kWorker, [this] {
        // The English name follows the Hebrew one after two spaces, and a row without one gets no
        // trailing blanks.
        const QString english = Qry1.FieldByName(u"EngName"_s).asString().trimmed();
        return Qry1.FieldByName(u"Name"_s).asString().trimmed() + (english.isEmpty() ? QString() : u"  "_s + english);
    });
    cell(kVornNo, [this] { return Qry1.FieldByName(u"VornNo"_s).asString(); });
    cell(kPassport, [this] { return Qry1.FieldByName(u"PassportNo"_s).asString(); });
    // The order must match kHoursColumns and the hour titles above, since all three are paired by
    // index; the sums use this array as well.
    const char16_t* const hourFields[] = {u"RegularHours", u"RegularHoursForCalc", u"ExtraHours", u"ExtraHours2"};
    for (int i = 0; i < 4; ++i)
        number(kHoursColumns[i], field(hourFields[i]), kSalaryHours);
    const char16_t* const priceFields[] = {u"PricePerRegularHour", u"PricePerExtraHours", u"PricePerExtraHours2"};
    for (int i = 0; i < 3; ++i)
        number(kPrices[i], field(priceFields[i]), kSalaryMoney);
    number(kBonuses, bonuses, kSalaryMoney);
    number(kTotal, field(u"TotalPayment"), kSalaryMoney);
    number(kAdvances, field(u"InAdvancePayments"), kSalaryMoney);
    number(kLeft, balance, kSalaryMoney);
    const char16_t* const dayFields[] = {u"DaysOff", u"SicknessDays", u"OtherDays"};
    for (int i = 0; i < 3; ++i)
        number(kDays[i], field(dayFields[i]), kSalaryHours);

    // The sums of a group, and of the report.
    const auto sums = [&](TReportBand& band, const QString& caption) {
        band.addShape({0, 0, kWidth, 1}, TReportShape::HorizontalLine);
        TReportLabel& label = band.addLabel(at(kWorker, 1), caption);
        label.font = smallBold;
        label.alignment = kRight;
        const auto sum = [&](const Column& column, std::function<double()> v, const QString& mask) {
            // Takes the same functions as the detail cells, so a changed calculation reaches the
            // line and its sum together.
            TReportSum& s = band.addSum(at(column, 1), std::move(v), mask);
            s.font = smallBold;
            s.alignment = kRight;
        };
        for (int i = 0; i < 4; ++i)
            sum(kHoursColumns[i], field(hourFields[i]), kSalaryHours);
        sum(kBonuses, bonuses, kSalaryMoney);
        sum(kTotal, field(u"TotalPayment"), kSalaryMoney);
        sum(kAdvances, field(u"InAdvancePayments"), kSalaryMoney);
        sum(kLeft, balance, kSalaryMoney);
        for (int i = 0; i < 3; ++i)
            sum(kDays[i], field(dayFields[i]), kSalaryHours);
    };
    TReportBand& groupFooter = group.addFooter(kSalaryLine + 3);
    groupFooter.name = u"GroupFooterBand1"_s;
    sums(groupFooter, u"סה\"כ למשק"_s);
    // The same columns over the whole report, printed after the last group.
    TReportBand& summary = QR1.addBand(TReportBandKind::Summary, kSalaryLine + 3);
    summary.name = u"SummaryBand1"_s;
    sums(summary, u"סה\"כ לדו\"ח"_s);

    AddMakerFooter(QR1);
}

// The base class handles the event before the preview is brought up with Qry1.
void TWorkersSeleryShortRFrm::showEvent(QShowEvent* event)
{
    TTvBasicRptFrm::showEvent(event);
    PreviewInsteadOfShowing(*this, Qry1);
}
