/*
 * Prints the confirmation of an export from two stored procedures that the constructor opens for
 * the current user: RunQry gives the single values in the header and footer, Qry1 the rows of the
 * detail band. The constructor does all the wiring, ending with defineBands(), so showing the form
 * only has to start the preview. Header and footer values are callbacks that read the profile
 * strings or go through run(), which turns missing data into blanks. Positions are worked out for
 * a right-to-left page, and side() mirrors them for other languages.
 */
#include "exportdatarfrm.h"

#include "framework/data/dm.h"
#include "framework/forms/formhelpers.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Height of one text row and the step between rows: the header values stand at 12, 19, 26, 33 and
// 40.
constexpr double kLine = 7;
// The record counts' three columns from the right edge: where each starts and its width.
struct Column {
    double right;
    double width;
};
// Each column starts where the one before it ends: 20 + 30 = 50 and 50 + 70 = 120, so together
// they reach 150 from the edge. Widening one means moving those after it.
constexpr Column kCode{20, 30};
constexpr Column kDescription{50, 70};
constexpr Column kCount{120, 30};

// The layout is drawn from the right edge; a left-to-right language reads it mirrored.
QRectF side(double pageWidth, const QRectF& r)
{
    // On a page 190 wide, a caption from 150 to 190 is mirrored to 0 to 40. Only the horizontal
    // position changes.
    return IsRightToLeft ? r : QRectF(pageWidth - r.right(), r.top(), r.width(), r.height());
}

QRectF at(double pageWidth, const Column& column, double top)
{
    // Turns an offset from the right edge into a left coordinate: on a page 190 wide, kCode starts
    // at 190 - 20 - 30 = 140, and at 20 once mirrored.
    return side(pageWidth, {pageWidth - column.right - column.width, top, column.width, kLine});
}

Qt::Alignment leading()
{
    // The side is already chosen by language here; AlignAbsolute stops Qt from swapping left and
    // right a second time under a right-to-left layout.
    return (IsRightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
}
} // namespace

TExportDataRFrm::TExportDataRFrm(TData& data, QWidget* parent) : TTvBasicRptFrm(parent)
{
    setObjectName(u"ExportDataRFrm"_s);
    // The form deletes itself when closed, so it has to be created with new and its pointer not
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LangText(6350));
    const int user = FormHelpers::userCode();
    for (TTvADODataSet* q : {&RunQry, &Qry1}) {
        q->CommandType = cmdStoredProc;
        q->setLockType(ltReadOnly);
        q->setDetachedConnection(data.Conn1);
        q->addParam(u"@UserCode"_s, ftInteger, pdInput, user);
    }
    RunQry.setObjectName(u"RunQry"_s);
    RunQry.CommandText = u"SP_IncomeTax_CreateDataR;1"_s;
    Qry1.setObjectName(u"Qry1"_s);
    Qry1.CommandText = u"SP_IncomeTax_INISumRecords_Select_View;1"_s;
    RunQry.Open();
    Qry1.Open();
    // Without an open profile row both strings stay empty, and the report prints its captions with
    // blank values.
    if (TTvADODataSet* profile = data.UserInfoQry; profile && profile->Active() && !profile->IsEmpty()) {
        lblVatNo = profile->FieldByName(u"VatNo"_s).asString().trimmed();
        lblUserName = profile->FieldByName(u"Name"_s).asString().trimmed();
    }
    QR1.dataSet = &Qry1;
    QR1.direction = IsRightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    QR1.title = LangText(6350);
    defineBands();
}

TExportDataRFrm::~TExportDataRFrm() = default;

void TExportDataRFrm::showEvent(QShowEvent* event)
{
    TTvBasicRptFrm::showEvent(event);
    // The zero timer lets the show event finish before the form hides and previews. With this as
    // its context, the call is dropped if the form is destroyed first. hide() is not a close, so
    // the form survives it.
    QTimer::singleShot(0, this, [this] {
        hide();
        runGuarded([this] { Preview(); });
    });
}

QString TExportDataRFrm::run(const QString& fieldName) const
{
    // No open run, no row or a null field gives an empty string, so the header prints a blank.
    if (!RunQry.Active() || RunQry.IsEmpty())
        return {};
    const TField& field = RunQry.FieldByName(fieldName);
    if (field.isNull())
        return {};
    // Only the day of a date-time field is printed, 5 March 2024 as 05/03/2024; other types print
    // as their trimmed text.
    if (field.dataType() == ftDateTime)
        return field.asDateTime().toString(u"dd/MM/yyyy"_s);
    return field.asString().trimmed();
}

void TExportDataRFrm::defineBands()
{
    const double w = QR1.printableWidth();
    QFont bold = QR1.font;
    bold.setBold(true);
    QFont heading = bold;
    heading.setPointSizeF(14);

    // The business, the range and the folder, each caption with its value after it.
    TReportBand& title = QR1.addBand(TReportBandKind::Title, 0);
    title.name = u"TitleBand1"_s;
    title.addLabel({0, 0, w, 10}, LangText(6351)).font = heading;
    // The caption takes the outer 40 and the value the next 58 after a gap of 2: on a width of
    // 190, 150 to 190 and 90 to 148. The value callbacks outlive this function, so they capture
    // this and no local.
    const auto pair = [&](double top, int caption, std::function<QString()> value, double right = 0) {
        title.addLabel(side(w, {w - right - 40, top, 40, kLine}), LangText(caption)).font = bold;
        TReportExpr& e = title.addExpr(side(w, {w - right - 100, top, 58, kLine}), std::move(value));
        e.alignment = leading();
        return &e;
    };
    pair(12, 6352, [this] { return lblVatNo; });
    pair(12 + kLine, 6353, [this] { return lblUserName; });
    pair(12 + 2 * kLine, 6354, [this] { return run(u"FromDate"_s); });
    pair(12 + 3 * kLine, 6355, [this] { return run(u"ToDate"_s); });
    title.addLabel(side(w, {w - 40, 12 + 4 * kLine, 40, kLine}), LangText(6356)).font = bold;
    // A path can be much longer than a date, so it gets all the width beside its caption instead
    // of 58.
    TReportExpr& path = title.addExpr(side(w, {0, 12 + 4 * kLine, w - 42, kLine}), [this] { return run(u"CreatePath"_s); });
    path.alignment = leading();
    path.wordWrap = true;
    title.addLabel({0, 12 + 5 * kLine + 2, w, kLine}, LangText(6357)).font = bold;
    title.addLabel({0, 12 + 6 * kLine + 2, w, kLine}, LangText(6358));

    // Before the counts, also when there are none: what they are and their column titles.
    const double head = 12 + 7 * kLine + 4;
    title.height = head + 18;
    title.addLabel({0, head, w, kLine}, LangText(6359) + LangText(6360)).font = bold;
    for (const auto& [column, caption] : {std::pair{kCode, 6361}, {kDescription, 6362}, {kCount, 6363}})
        title.addLabel(at(w, column, head + 9), LangText(caption)).font = bold;
    title.addShape({0, head + 17, w, 1}, TReportShape::HorizontalLine);
    phBand->enabled = false;

    TReportBand& detail = QR1.addBand(TReportBandKind::Detail, kLine);
    detail.name = u"DetailBand1"_s;
    // The fields use the same at() columns as the titles above, which keeps the two in line in
    // both directions.
    detail.addDBText(at(w, kCode, 0), Qry1, u"RecordCode"_s).alignment = leading();
    detail.addDBText(at(w, kDescription, 0), Qry1, u"DocDes"_s).alignment = leading();
    detail.addDBText(at(w, kCount, 0), Qry1, u"RecordsNo"_s).alignment = leading();

    // The program, its registration and when the files were made.
    TReportBand& summary = QR1.addBand(TReportBandKind::Summary, 4 * kLine + 6);
    summary.name = u"SummaryBand1"_s;
    summary.addShape({0, 1, w, 1}, TReportShape::HorizontalLine);
    // Like pair, but wider: on a width of 190 the caption runs from 130 to 190 and the value from
    // 50 to 128.
    const auto line = [&](double top, int caption, std::function<QString()> value) {
        summary.addLabel(side(w, {w - 60, top, 60, kLine}), LangText(caption)).font = bold;
        summary.addExpr(side(w, {w - 140, top, 78, kLine}), std::move(value)).alignment = leading();
    };
    line(4, 6364, [] { return LangText(6365); });
    line(4 + kLine, 6366, [this] { return run(u"RegTaxCode"_s); });
    line(4 + 2 * kLine, 6367, [this] { return run(u"CreateDate"_s); });
    line(4 + 3 * kLine, 6368, [this] { return run(u"CreateTime"_s); });
}
