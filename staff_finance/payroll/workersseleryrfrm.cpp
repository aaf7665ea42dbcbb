/*
 * Builds and prints a worker's monthly salary statement from three datasets. The constructor sets
 * up the datasets and their fields, then FormCreate lays out the bands, which hold references and
 * closures and so read values only at printing. SetReportType chooses plain or detailed and has to
 * come before OpenMonth, which reads the advances only when detailed. During printing Qry1 drives
 * the report: its detail band prints nothing but reopens TimeSheetQry and refilters PaymentsQry
 * for the current worker, and the sub-detail bands then print those rows. The worker's totals come
 * from the Qry1 row and are not added up from the printed lines.
 */
#include "workersseleryrfrm.h"
#include "salaryreports.h"

#include "framework/db/connection.h"

#include <QDate>

using namespace Qt::StringLiterals;

// Points to the form created last, and is null once that form is gone.
TWorkersSeleryRFrm* WorkersSeleryRFrm = nullptr;

namespace {
// AlignAbsolute keeps the text on the left even where a right-to-left layout would mirror plain
// AlignLeft.
const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;

// The time sheet's columns from the left: each one's left edge and width, in millimetres.
struct Column {
    double left;
    double width;
};
// The columns adjoin without gaps: the date ends at 18 where the day begins, the times run from 26
// to 89, and the last column ends at 177 + 13 = 190. Widening one means moving those after it.
constexpr Column kDate{0, 18}, kDay{18, 8};
constexpr Column kTimes[6] = {{26, 10.5}, {36.5, 10.5}, {47, 10.5}, {57.5, 10.5}, {68, 10.5}, {78.5, 10.5}};
constexpr Column kRegular{89, 17}, kForPayment{106, 22}, kExtraA{128, 18}, kExtraB{146, 18}, kVorn{164, 13},
    kPays{177, 13};

// The column gives the horizontal place and the caller the vertical one: kVorn at top 0 spans 164
// to 177 and is one salary line high by default.
QRectF at(const Column& column, double top, double height = kSalaryLine)
{
    return {column.left, top, column.width, height};
}

// Blank for a null time and for a value dated 30 December 1899, day zero of OLE dates, whatever
// its time of day. A start stored as 3 May 2024 07:30 prints 07:30.
QString timeText(const TField& field)
{
    if (field.isNull())
        return {};
    const QDateTime t = field.asDateTime();
    return t.date() == QDate(1899, 12, 30) ? QString() : t.toString(u"HH:mm"_s);
}
} // namespace

// The datasets are declared before FormCreate runs, because the bands it builds bind to them and
// their fields by name.
TWorkersSeleryRFrm::TWorkersSeleryRFrm(TRangeFrm& range, QWidget* parent) : TTvBasicRptFrm(parent)
{
    WorkersSeleryRFrm = this;
    setObjectName(u"WorkersSeleryRFrm"_s);
    // Closing the form deletes it, so it must be created on the heap and not used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    SetUpMonthList(Qry1, u"Qry1"_s, u"SP24sB_WorkersFromWorkersSelerys;1"_s, true);
    SetUpMonthList(TimeSheetQry, u"TimeSheetQry"_s, u"SP22s_WorkersTimeSheet;1"_s, false);
    // The time sheet is read for one worker at a time; rowBeforePrint sets this parameter anew on
    // each row.
    TimeSheetQry.addParam(u"@PWorker"_s, ftInteger, pdInput);
    // The names from s1 to e3 are three From and To pairs, printed in this order by defineBands.
    for (const char16_t* name : {u"ADate", u"s1", u"e1", u"s2", u"e2", u"s3", u"e3"})
        TimeSheetQry.addField(QString::fromUtf16(name), ftDateTime);
    TimeSheetQry.addField(u"ADay"_s, ftInteger);
    TimeSheetQry.addField(u"Holiday"_s, ftBoolean);
    for (const char16_t* name : {u"TotRegular", u"TotExtra", u"TotExtra2", u"TotRegularForSelery", u"DaysOff",
                                 u"SicknessDays", u"OtherDays"})
        TimeSheetQry.addField(QString::fromUtf16(name), ftFloat);
    for (const char16_t* name : {u"VornNo", u"VornPayingNo", u"ToatlDays"})
        TimeSheetQry.addField(QString::fromUtf16(name), ftInteger);
    // Filled by OnCalcFields below and printed in place of the raw totals.
    for (const char16_t* name : {u"CalcTotRegulat", u"CalcTotExtra", u"CalcTotExtra2"})
        TimeSheetQry.addCalculatedField(QString::fromUtf16(name), ftFloat);
    TimeSheetQry.addCalculatedField(u"DayOfWeek"_s, ftInteger);
    // The raw totals are fractions of a day, and 24 turns them into hours: 0.375 becomes 9.
    // TotRegularForSelery is left out of this and printed as it was read.
    TimeSheetQry.OnCalcFields = [](TDataSet& d) {
        d.FieldByName(u"CalcTotRegulat"_s).setValue(d.FieldByName(u"TotRegular"_s).asFloat() * 24);
        d.FieldByName(u"CalcTotExtra"_s).setValue(d.FieldByName(u"TotExtra"_s).asFloat() * 24);
        d.FieldByName(u"CalcTotExtra2"_s).setValue(d.FieldByName(u"TotExtra2"_s).asFloat() * 24);
        // Qt counts Monday as 1 and Sunday as 7, so the remainder by 7 plus 1 gives Sunday 7 % 7 +
        // 1 = 1, Monday 2 and Saturday 7. A null date leaves the day null.
        const TField& date = d.FieldByName(u"ADate"_s);
        // Sunday is the week's first day.
        d.FieldByName(u"DayOfWeek"_s)
            .setValue(date.isNull() ? QVariant() : QVariant(date.asDateTime().date().dayOfWeek() % 7 + 1));
    };

    SetUpMonthList(PaymentsQry, u"PaymentsQry"_s, u"SP23sA_workersPayments;1"_s, true);

    QR1.dataSet = &Qry1;
    QR1.direction = Qt::LeftToRight;
    QR1.title = u"Monthly worker timesheet"_s;
    QR1.printIfEmpty = false;
    FormCreate(range);
}

// When a second form was created meanwhile, the global pointer already belongs to it and is left
// alone.
TWorkersSeleryRFrm::~TWorkersSeleryRFrm()
{
    if (WorkersSeleryRFrm == this)
        WorkersSeleryRFrm = nullptr;
}

// Creates the bands that SetReportType later changes through its pointers, then adds the page
// header with the letterhead and the title.
void TWorkersSeleryRFrm::FormCreate(TRangeFrm& range)
{
    // Shared because the BeforePrint closure below keeps using it after this method has returned;
    // the closure's copy keeps it alive.
    auto letterhead = std::make_shared<TSalaryLetterhead>(range);
    lblName = letterhead->name;
    lblAddress = letterhead->address;
    lblVatNo = letterhead->vatNo;
    defineBands();
    TReportBand& header = QR1.addBand(TReportBandKind::PageHeader, 24);
    header.name = u"PageHeaderBand1"_s;
    letterhead->addTo(header, 0);
    QFont heading = QR1.font;
    heading.setBold(true);
    heading.setPointSizeF(14);
    TReportLabel& title = header.addLabel({0, 16, QR1.printableWidth(), 7}, u"Monthly worker timesheet"_s);
    title.font = heading;
    title.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    header.addShape({0, 23, QR1.printableWidth(), 1}, TReportShape::HorizontalLine);
    // The user is known only from the rows, so the letterhead's visibility is settled when
    // printing starts. With no open rows the user code passed is 0.
    QR1.BeforePrint = [this, letterhead](TPageReport&) {
        const int user = Qry1.Active() && !Qry1.IsEmpty() ? Qry1.FieldByName(u"UserCode"_s).asInteger() : 0;
        letterhead->showFor(user);
    };
}

// Trimmed text of a field in the current row, or an empty string when the set is closed or has no
// rows, so the group header can be evaluated without data.
QString TWorkersSeleryRFrm::text(const TDataSet& rows, const QString& fieldName) const
{
    if (!rows.Active() || rows.IsEmpty())
        return {};
    return rows.FieldByName(fieldName).asString().trimmed();
}

// Any type other than 0 counts as detailed. Both sub-details, the page break per worker and the
// footer's height change together here, and m_detailsShown also steers OpenMonth and
// rowBeforePrint.
void TWorkersSeleryRFrm::SetReportType(int type)
{
    m_reportType = type;
    m_detailsShown = type != 0;
    m_timeSheet->enabled = m_detailsShown;
    m_payments->enabled = m_detailsShown;
    m_workerGroup->forceNewPage = m_detailsShown;
    m_workerFooter->height = m_detailsShown ? 34 : TPageReport::pixelsToMm(60);
}

// The connection is kept as a plain pointer because rowBeforePrint reads the time sheet through it
// while printing, so it must outlive the report's printing.
bool TWorkersSeleryRFrm::OpenMonth(TTvADOConnection& connection, int userCode, const TPayrollMonth& month,
                                   const QString& workers)
{
    m_connection = &connection;
    // Both detail sets are closed first, so that a plain report opened after a detailed one does
    // not keep the former rows.
    PaymentsQry.Close();
    TimeSheetQry.Close();
    if (m_detailsShown)
        OpenMonthList(PaymentsQry, connection, userCode, month, &workers);
    OpenMonthList(Qry1, connection, userCode, month, &workers);
    return !Qry1.IsEmpty();
}

// On each worker's row: that worker's days and advances.
void TWorkersSeleryRFrm::rowBeforePrint()
{
    // The plain report needs no details, and without OpenMonth there is no connection to read them
    // through.
    if (!m_detailsShown || !m_connection)
        return;
    // The set is closed before its connection and parameters change, then reopened for the worker
    // of the current Qry1 row.
    TimeSheetQry.Close();
    TimeSheetQry.setConnection(m_connection);
    TimeSheetQry.ParamByName(u"@PUser"_s).setValue(Qry1.FieldByName(u"UserCode"_s).value());
    TimeSheetQry.ParamByName(u"@PMonth"_s).setValue(Qry1.FieldByName(u"AMonth"_s).value());
    TimeSheetQry.ParamByName(u"@PYear"_s).setValue(Qry1.FieldByName(u"Ayear"_s).value());
    TimeSheetQry.ParamByName(u"@PWorker"_s).setValue(Qry1.FieldByName(u"WorkerCode"_s).value());
    TimeSheetQry.Open();
    // The bands walk the days after this method returns, so all rows are fetched before the set is
    // detached from the connection.
    TimeSheetQry.fetchAll();
    TimeSheetQry.setConnection(nullptr);
    // The advances were read once for the chosen workers and are only narrowed here: worker 17
    // gives the filter "WorkerCode = 17". The filter has to be active before the footer's test
    // below, so that IsEmpty answers for this worker alone.
    PaymentsQry.setFilter(u"WorkerCode = "_s + QString::number(Qry1.FieldByName(u"WorkerCode"_s).asInteger()));
    PaymentsQry.setFiltered(true);
    // The advances' total closes the worker's hours: the days' total hours would repeat it.
    m_timeSheet->footer()->enabled = PaymentsQry.IsEmpty();
}

// Positions are in millimetres from the band's top left corner. The local helpers capture by
// reference and serve only during this call, while the closures handed to the bands capture by
// value because they run later.
void TWorkersSeleryRFrm::defineBands()
{
    const double w = QR1.printableWidth();
    QFont bold = QR1.font;
    bold.setBold(true);
    QFont small = QR1.font;
    small.setPointSizeF(8);
    QFont smallBold = small;
    smallBold.setBold(true);
    // The inherited band gives way to the page header that FormCreate adds.
    phBand->enabled = false;

    // The worker's name and month, a page of its own when detailed.
    m_workerGroup = &QR1.addGroupHeader(u"WorkerCode"_s, 9);
    m_workerGroup->name = u"GroupHeaderBand1"_s;
    TReportExpr& name = m_workerGroup->addExpr({0, 2, w, 6}, [this] {
        // The mark keeps the month after the Hebrew name, where the line puts it.
        return u"Name: "_s + text(Qry1, u"EngName"_s) + u"    "_s + text(Qry1, u"Name"_s) + u"\u200E    "_s
               + text(Qry1, u"AMonth"_s) + u"/"_s + text(Qry1, u"Ayear"_s);
    });
    name.font = bold;
    name.alignment = kLeft;

    // A band of no height that only moves the days and the advances to the row's worker.
    TReportBand& row = QR1.addBand(TReportBandKind::Detail, 0);
    row.name = u"DetailBand1"_s;
    // Returning false keeps the band itself from printing. The call must still happen on each row,
    // before the sub-details below read their sets.
    row.BeforePrint = [this](TReportBand&) {
        rowBeforePrint();
        return false;
    };

    // The days of the time sheet.
    m_timeSheet = &QR1.addSubDetail(TimeSheetQry, kSalaryLine);
    m_timeSheet->name = u"SubDetailTimeSheet"_s;
    TReportBand& daysHeader = m_timeSheet->addHeader(10);
    daysHeader.name = u"TimeSheetHeader"_s;
    // The default height of 9 leaves the last millimetre of the 10 mm days header for the line
    // drawn at 9. The payments bands pass their own top and height.
    const auto title = [&](TReportBand& band, const Column& column, const QString& caption, double top = 0,
                           double height = 9) {
        TReportLabel& label = band.addLabel(at(column, top, height), caption);
        label.font = smallBold;
        label.wordWrap = true;
        label.alignment = kLeft;
        return &label;
    };
    title(daysHeader, kDate, u"Date"_s);
    title(daysHeader, kDay, u"Day"_s);
    for (int i = 0; i < 6; ++i)
        title(daysHeader, kTimes[i], i % 2 ? u"To"_s : u"From"_s);
    title(daysHeader, kRegular, u"Regular Hours"_s);
    title(daysHeader, kForPayment, u"Regular Hours for payment"_s);
    title(daysHeader, kExtraA, u"Extra Hours A"_s);
    title(daysHeader, kExtraB, u"Extra Hours B"_s);
    title(daysHeader, kVorn, u"Vorn"_s);
    title(daysHeader, kPays, u"Pays..."_s);
    daysHeader.addShape({0, 9, w, 1}, TReportShape::HorizontalLine);

    const auto cell = [&](TReportBand& band, const Column& column, TDataSet& rows, const QString& field,
                          const QString& mask = {}) {
        TReportDBText& value = band.addDBText(at(column, 0), rows, field, mask);
        value.font = small;
        value.alignment = kLeft;
    };
    cell(*m_timeSheet, kDate, TimeSheetQry, u"ADate"_s, u"dd/MM/yyyy"_s);
    cell(*m_timeSheet, kDay, TimeSheetQry, u"DayOfWeek"_s);
    static const char16_t* const times[] = {u"s1", u"e1", u"s2", u"e2", u"s3", u"e3"};
    // Times go through timeText instead of a masked field, so that unused pairs print blank. The
    // field name is captured by value since it ends with the loop's pass.
    for (int i = 0; i < 6; ++i) {
        const QString field = QString::fromUtf16(times[i]);
        m_timeSheet->addExpr(at(kTimes[i], 0), [this, field] { return timeText(TimeSheetQry.FieldByName(field)); })
            .font = small;
    }
    cell(*m_timeSheet, kRegular, TimeSheetQry, u"CalcTotRegulat"_s, kSalaryHours);
    cell(*m_timeSheet, kForPayment, TimeSheetQry, u"TotRegularForSelery"_s, kSalaryHours);
    cell(*m_timeSheet, kExtraA, TimeSheetQry, u"CalcTotExtra"_s, kSalaryHours);
    cell(*m_timeSheet, kExtraB, TimeSheetQry, u"CalcTotExtra2"_s, kSalaryHours);
    cell(*m_timeSheet, kVorn, TimeSheetQry, u"VornNo"_s);
    cell(*m_timeSheet, kPays, TimeSheetQry, u"VornPayingNo"_s);

    // Room for two lines, the hours and the days, below the rule. rowBeforePrint turns this footer
    // off for a worker who has advances.
    TReportBand& daysFooter = m_timeSheet->addFooter(2 * kSalaryLine + 2);
    daysFooter.name = u"TimeSheetFooter"_s;
    daysFooter.addShape({0, 0, w, 1}, TReportShape::HorizontalLine);
    TReportLabel& totalHours = daysFooter.addLabel({0, 1, 60, kSalaryLine}, u"Total hours"_s);
    totalHours.font = smallBold;
    totalHours.alignment = kLeft;
    // These totals come from the worker's salary row in Qry1, not from adding the days above, so
    // they follow that row even where it differs from the time sheet.
    for (auto& [column, field] : {std::pair{kRegular, u"RegularHours"_s}, {kForPayment, u"RegularHoursForCalc"_s},
                                  {kExtraA, u"ExtraHours"_s}, {kExtraB, u"ExtraHours2"_s}}) {
        TReportDBText& value = daysFooter.addDBText(at(column, 1), Qry1, field, kSalaryHours);
        value.font = smallBold;
        value.alignment = kLeft;
    }
    TReportLabel& totalDays = daysFooter.addLabel({0, 1 + kSalaryLine, 60, kSalaryLine}, u"Total days"_s);
    totalDays.font = smallBold;
    totalDays.alignment = kLeft;
    // The number of days is a field of the time sheet's own rows and is not counted here.
    TReportDBText& days = daysFooter.addDBText(at(kRegular, 1 + kSalaryLine), TimeSheetQry, u"ToatlDays"_s);
    days.font = smallBold;
    days.alignment = kLeft;

    // The advances paid in the month.
    m_payments = &QR1.addSubDetail(PaymentsQry, kSalaryLine);
    m_payments->name = u"SubDetailPayments"_s;
    TReportBand& paymentsHeader = m_payments->addHeader(2 * kSalaryLine + 3);
    paymentsHeader.name = u"PaymentsHeader"_s;
    TReportLabel& payments = paymentsHeader.addLabel({0, 2, 60, kSalaryLine}, u"Payments"_s);
    payments.font = bold;
    payments.alignment = kLeft;
    // Three adjoining columns ending at 50 + 90 = 140, which is also the length of the rule above
    // the total.
    constexpr Column kPaid{0, 25}, kSum{25, 25}, kRemarks{50, 90};
    title(paymentsHeader, kPaid, u"Date"_s, 2 + kSalaryLine, kSalaryLine);
    title(paymentsHeader, kSum, u"Sum"_s, 2 + kSalaryLine, kSalaryLine);
    title(paymentsHeader, kRemarks, u"Remarks"_s, 2 + kSalaryLine, kSalaryLine);
    cell(*m_payments, kPaid, PaymentsQry, u"ADate"_s, u"dd/MM/yyyy"_s);
    cell(*m_payments, kSum, PaymentsQry, u"TotMoney"_s, kSalaryMoney);
    cell(*m_payments, kRemarks, PaymentsQry, u"Remarks"_s);
    TReportBand& paymentsFooter = m_payments->addFooter(kSalaryLine + 1);
    paymentsFooter.name = u"PaymentsFooter"_s;
    paymentsFooter.addShape({0, 0, 140, 1}, TReportShape::HorizontalLine);
    title(paymentsFooter, kPaid, u"Total"_s, 1, kSalaryLine);
    // The total is read from the salary row, while the lines above it come from PaymentsQry.
    TReportDBText& paid = paymentsFooter.addDBText(at(kSum, 1), Qry1, u"InAdvancePayments"_s, kSalaryMoney);
    paid.font = smallBold;
    paid.alignment = kLeft;

    // The worker's totals.
    m_workerFooter = &m_workerGroup->addFooter(34);
    // The initial height of 34 matches the detailed report, the default type; SetReportType sets
    // it again on a change.
    m_workerFooter->name = u"GroupFooterBand1"_s;
    constexpr Column kCaption{0, 42};
    // The values start at 42, where the caption column ends, and adjoin up to 144 + 30 = 174.
    constexpr Column kValues[4] = {{42, 30}, {72, 42}, {114, 30}, {144, 30}};
    const double top = 2;
    m_workerFooter->addShape({0, 0, w, 1}, TReportShape::HorizontalLine);
    const auto label = [&](const Column& column, double y, const QString& caption) {
        TReportLabel& l = m_workerFooter->addLabel(at(column, y), caption);
        l.font = smallBold;
        l.alignment = kLeft;
    };
    // The function is evaluated as the footer prints, so it reads the Qry1 row of that moment and
    // not one from the time the bands were built.
    const auto amount = [&](const Column& column, double y, std::function<double()> value, const QString& mask) {
        TReportExpr& e = m_workerFooter->addExpr(at(column, y), [value, mask] { return formatFloatMask(value(), mask); });
        e.font = small;
        e.alignment = kLeft;
    };
    // Makes a reader of one Qry1 field. Only the name's pointer is kept, which holds because the
    // callers pass string literals.
    const auto field = [this](const char16_t* name) {
        return [this, name] { return Qry1.FieldByName(QString::fromUtf16(name)).asFloat(); };
    };
    // Regular hours count as RegularHoursForCalc, not RegularHours. With 180 hours at 30, 10 extra
    // at 37.5 and 4 at 45 it gives 5400 + 375 + 180 = 5955.
    const auto subTotal = [this] {
        const auto f = [this](const char16_t* name) { return Qry1.FieldByName(QString::fromUtf16(name)).asFloat(); };
        return f(u"RegularHoursForCalc") * f(u"PricePerRegularHour") + f(u"ExtraHours") * f(u"PricePerExtraHours")
               + f(u"ExtraHours2") * f(u"PricePerExtraHours2");
    };
    const auto bonuses = [this] {
        return Qry1.FieldByName(u"Bonuses"_s).asFloat() + Qry1.FieldByName(u"ExtraBonus"_s).asFloat();
    };
    label(kValues[0], top, u"Regular"_s);
    label(kValues[1], top, u"Regular Hours for payment"_s);
    label(kValues[2], top, u"Extra A"_s);
    label(kValues[3], top, u"Extra B"_s);
    label(kCaption, top + kSalaryLine, u"Total hours"_s);
    amount(kValues[0], top + kSalaryLine, field(u"RegularHours"), kSalaryHours);
    amount(kValues[1], top + kSalaryLine, field(u"RegularHoursForCalc"), kSalaryHours);
    amount(kValues[2], top + kSalaryLine, field(u"ExtraHours"), kSalaryHours);
    amount(kValues[3], top + kSalaryLine, field(u"ExtraHours2"), kSalaryHours);
    label(kCaption, top + 2 * kSalaryLine, u"Hour price"_s);
    // The regular price stands under the first column, though subTotal multiplies it by the hours
    // of the second; that column therefore has no price of its own.
    amount(kValues[0], top + 2 * kSalaryLine, field(u"PricePerRegularHour"), kSalaryMoney);
    amount(kValues[2], top + 2 * kSalaryLine, field(u"PricePerExtraHours"), kSalaryMoney);
    amount(kValues[3], top + 2 * kSalaryLine, field(u"PricePerExtraHours2"), kSalaryMoney);
    // Captions and values alternate, the even entries being captions: 0 to 22 and 22 to 52 form
    // the first pair, then an 8 mm gap precedes the next.
    constexpr Column kPairs[6] = {{0, 22}, {22, 30}, {60, 22}, {82, 30}, {120, 22}, {142, 30}};
    // One millimetre more than the line step sets the money rows apart from the hours table.
    const double money = top + 3 * kSalaryLine + 1;
    label(kPairs[0], money, u"SubTotal"_s);
    amount(kPairs[1], money, subTotal, kSalaryMoney);
    label(kPairs[2], money, u"Bonuses"_s);
    amount(kPairs[3], money, bonuses, kSalaryMoney);
    label(kPairs[4], money, u"Total"_s);
    // Calculated as the report prints: a subtotal of 5955 with bonuses of 200 and 100 gives 6255.
    amount(kPairs[5], money, [subTotal, bonuses] { return subTotal() + bonuses(); }, kSalaryMoney);
    label(kPairs[0], money + kSalaryLine, u"Payments"_s);
    amount(kPairs[1], money + kSalaryLine, field(u"InAdvancePayments"), kSalaryMoney);
    label(kPairs[2], money + kSalaryLine, u"Left to pay"_s);
    // Goes below zero when the advances exceed the payment: 5000 less 5600 gives -600.
    amount(kPairs[3], money + kSalaryLine, [this] {
        return Qry1.FieldByName(u"TotalPayment"_s).asFloat() - Qry1.FieldByName(u"InAdvancePayments"_s).asFloat();
    }, kSalaryMoney);
    label(kPairs[0], money + 2 * kSalaryLine, u"Days off"_s);
    amount(kPairs[1], money + 2 * kSalaryLine, field(u"DaysOff"), kSalaryHours);
    label(kPairs[2], money + 2 * kSalaryLine, u"Sickness days"_s);
    amount(kPairs[3], money + 2 * kSalaryLine, field(u"SicknessDays"), kSalaryHours);
    label(kPairs[4], money + 2 * kSalaryLine, u"Other days"_s);
    amount(kPairs[5], money + 2 * kSalaryLine, field(u"OtherDays"), kSalaryHours);

    AddMakerFooter(QR1);
}

// Relies on Qry1, which the preview is given along with the form.
void TWorkersSeleryRFrm::showEvent(QShowEvent* event)
{
    TTvBasicRptFrm::showEvent(event);
    PreviewInsteadOfShowing(*this, Qry1);
}
