/*
 * Turns a grouping grid into a page report. PrepareGridReport settles the columns, their widths
 * and the bands once; the rows are flattened into a TGridLines when the report calls BeforePrint,
 * so each layout prints what the grid then holds. The bands' functions share that one object
 * through a shared_ptr and pick their line by the report's record number. They also hold
 * references to the report, the grid and its model, which must outlive the last layout or preview.
 */
#include "gridprint.h"
#include "groupinggrid.h"

#include "../db/dataset.h"
#include "../reports/pagereport.h"
#include "../texts/langstrings.h"

#include <QHeaderView>
#include <QTreeView>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
constexpr double kRowHeight = 5.0;
constexpr double kPadding = 0.8;
const QColor kShade(215, 215, 215);
const QColor kLightShade(235, 235, 235);

// What the report prints, line by line, taken from the grid when the report is laid out.
struct TGridLines {
    struct Line {
        TGroupingModel::RowKind kind;
        QModelIndex index;   // column 0 of the row
    };
    std::vector<Line> lines;
    QList<int> columns;        // visible, in the user's order
    std::vector<double> widths;  // millimetres, in that order

    // The record number counts from 1, so record 1 reads lines[0]. Valid only while the report
    // stands on one of its itemCount records.
    const Line& current(const TPageReport& report) const { return lines[size_t(report.recordNumber() - 1)]; }
};

// Depth first, each row before what it holds: a group with two rows and a footer gives four lines,
// group, row, row, footer. It walks the model and not the view, so groups closed on screen are
// printed too. The indexes kept here go stale once the model changes.
void collect(const TGroupingModel& model, const QModelIndex& parent, std::vector<TGridLines::Line>& out)
{
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex at = model.index(r, 0, parent);
        out.push_back({model.kindOf(at), at});
        if (model.kindOf(at) == TGroupingModel::GroupRow)
            collect(model, at, out);
    }
}

// A cell with a check state prints the mark or nothing, whatever text it also has; the text is
// read only when there is no state.
QString cellText(const QModelIndex& index)
{
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid())
        return check.toInt() == Qt::Checked ? u"\u2713"_s : QString();
    return index.data().toString();
}

bool numeric(const QModelIndex& index)
{
    return index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignTrailing;
}
} // namespace

void PrepareGridReport(TPageReport& report, const TGroupingGridView& grid, const TGridPrintLayout& layout)
{
    const TGroupingModel& model = *grid.model();
    const QHeaderView& header = *grid.header();
    auto lines = std::make_shared<TGridLines>();
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        // The place on screen has become the model's column here; hiding, fields and cell data all
        // go by the latter.
        if (!header.isSectionHidden(column) && model.fieldAt(column))
            lines->columns << column;
    }
    report.pageSize = layout.pageSize;
    report.orientation = layout.orientation;
    report.margins = layout.margins;
    report.title = layout.title;
    report.direction = grid.layoutDirection();
    report.font.setPointSizeF(8);
    report.dataSet = nullptr;
    // Read after the page size, orientation and margins are set, since the columns are shared out
    // of it.
    const double printable = report.printableWidth();
    double designed = 0;
    for (int column : lines->columns)
        designed += std::max(header.sectionSize(column), 20);
    // Shares out the paper's width in proportion to the widths on screen, none counted as less
    // than 20. Sections of 10, 100 and 80 count as 20, 100 and 80, so a printable width of 250
    // gives 25, 125 and 100.
    for (int column : lines->columns)
        lines->widths.push_back(designed > 0 ? printable * std::max(header.sectionSize(column), 20) / designed : 0);
    // A column's rectangle from the reading edge: the first column stands at the right in Hebrew.
    const bool rtl = report.direction == Qt::RightToLeft;
    // i is a place in lines->columns, not a model column. With widths of 25, 125 and 100, the
    // second cell starts at 25 from left to right and at 250 - 25 - 125 = 100 from right to left.
    const auto cell = [lines, rtl, printable](int i, double top, double height) {
        double x = 0;
        for (int k = 0; k < i; ++k)
            x += lines->widths[size_t(k)];
        const double w = lines->widths[size_t(i)];
        return QRectF(rtl ? printable - x - w : x, top, w, height);
    };
    report.BeforePrint = [lines, &grid](TPageReport& r) {
        // A list whose rows are still arriving prints whole.
        if (TDataSet* rows = grid.dataSet())
            rows->fetchAll();
        // Only now, with the last rows in: rows joining the model later would make the collected
        // indexes stale and leave itemCount short.
        lines->lines.clear();
        collect(*grid.model(), {}, lines->lines);
        r.itemCount = int(lines->lines.size());
    };

    // The title at the reading edge, the date at the other.
    TReportBand& pageHeader = report.addBand(TReportBandKind::PageHeader, layout.headerHeight);
    const double titleWidth = printable * 0.7;
    pageHeader.addLabel(QRectF(rtl ? printable - titleWidth : 0, 0, titleWidth, layout.headerHeight), layout.title)
        .font.setBold(true);
    pageHeader.addSysData(QRectF(rtl ? 0 : titleWidth, 0, printable - titleWidth, layout.headerHeight), u"[DATE]"_s)
        .alignment = Qt::AlignTrailing | Qt::AlignVCenter;

    TReportBand& titles = report.addBand(TReportBandKind::ColumnHeader, kRowHeight + 1);
    if (layout.shading)
        titles.addShape(QRectF(0, 0, printable, kRowHeight + 1), TReportShape::Rectangle).fill = kShade;
    for (int i = 0; i < lines->columns.size(); ++i) {
        TReportLabel& title = titles.addLabel(cell(i, 0, kRowHeight + 1).adjusted(kPadding, 0, -kPadding, 0),
                                              model.headerData(lines->columns[i], Qt::Horizontal).toString());
        title.font.setBold(true);
        title.alignment = Qt::AlignCenter;
    }

    // One band per kind of line; each prints only for its own lines.
    const auto onlyFor = [lines, &report](TGroupingModel::RowKind kind) {
        return [lines, &report, kind](TReportBand&) { return lines->current(report).kind == kind; };
    };
    TReportBand& group = report.addBand(TReportBandKind::Detail, kRowHeight);
    group.BeforePrint = onlyFor(TGroupingModel::GroupRow);
    if (layout.shading)
        group.addShape(QRectF(0, 0, printable, kRowHeight), TReportShape::Rectangle).fill = kLightShade;
    // Evaluated for each line at print time, with four spaces for each level above the group: a
    // group at level 2 starts after eight.
    TReportExpr& caption = group.addExpr(QRectF(kPadding, 0, printable - 2 * kPadding, kRowHeight), [lines, &report, &model] {
        const QModelIndex at = lines->current(report).index;
        return QString(model.groupLevel(at) * 4, u' ') + model.groupCaption(at);
    });
    caption.font.setBold(true);

    const auto rowBand = [&](TGroupingModel::RowKind kind) {
        TReportBand& band = report.addBand(TReportBandKind::Detail, kRowHeight);
        band.BeforePrint = onlyFor(kind);
        if (kind == TGroupingModel::GroupFooterRow && layout.shading)
            band.addShape(QRectF(0, 0, printable, kRowHeight), TReportShape::Rectangle).fill = kLightShade;
        for (int i = 0; i < lines->columns.size(); ++i) {
            const int column = lines->columns[i];
            TReportExpr& text = band.addExpr(cell(i, 0, kRowHeight).adjusted(kPadding, 0, -kPadding, 0),
                                             [lines, &report, column] {
                                                 const QModelIndex at = lines->current(report).index;
                                                 return cellText(at.sibling(at.row(), column));
                                             });
            if (kind == TGroupingModel::GroupFooterRow)
                text.font.setBold(true);
            // Numbers stand at the trailing edge, as in the grid.
            if (kind == TGroupingModel::GroupFooterRow
                || (model.rowCount() > 0 && numeric(model.index(0, column))))
                text.alignment = Qt::AlignTrailing | Qt::AlignVCenter;
        }
        band.addShape(QRectF(0, kRowHeight - 0.1, printable, 0.2), TReportShape::HorizontalLine).color = kShade;
    };
    rowBand(TGroupingModel::DataRow);
    rowBand(TGroupingModel::GroupFooterRow);

    const auto& summaries = model.summaries();
    // The band is added only when some summary asks for the grid's footer. Which bands exist is
    // settled here and their sums at print time, so a first footer summary added later needs a
    // newly prepared report.
    if (std::any_of(summaries.begin(), summaries.end(), [](const TGridSummary& s) { return s.footer; })) {
        TReportBand& totals = report.addBand(TReportBandKind::Summary, kRowHeight + 1);
        if (layout.shading)
            totals.addShape(QRectF(0, 0, printable, kRowHeight + 1), TReportShape::Rectangle).fill = kShade;
        for (int i = 0; i < lines->columns.size(); ++i) {
            const int column = lines->columns[i];
            TReportExpr& text = totals.addExpr(cell(i, 0, kRowHeight + 1).adjusted(kPadding, 0, -kPadding, 0),
                                               [&model, column] { return model.footerText(column); });
            text.font.setBold(true);
            text.alignment = Qt::AlignTrailing | Qt::AlignVCenter;
        }
    }

    TReportBand& pageFooter = report.addBand(TReportBandKind::PageFooter, layout.footerHeight);
    TReportSysData& pages = pageFooter.addSysData(QRectF(0, 0, printable, layout.footerHeight),
                                                  u"[PAGENUMBER] / [PAGECOUNT]"_s);
    pages.alignment = Qt::AlignCenter;
}

int PreviewGrid(const TGroupingGridView& grid, const TGridPrintLayout& layout, QWidget* parent)
{
    // The report lives only for this call, so its references to the grid are needed no longer than
    // the preview runs.
    TPageReport report;
    PrepareGridReport(report, grid, layout);
    return report.preview(parent);
}
