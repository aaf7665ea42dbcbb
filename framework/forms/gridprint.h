// A grid printed as it stands: its visible columns in the user's order, fitted to the page's
// width, its groups open (each group's row shaded), its group footers and its footer, with the
// column titles on every page and the page numbers at the foot. Built on the page reports.
#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

class QWidget;
class TGroupingGridView;
class TPageReport;

struct TGridPrintLayout {
    QString title;
    QPageSize pageSize{QPageSize::Letter};
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QMarginsF margins{12.7, 12.7, 12.7, 12.7};   // millimetres
    double headerHeight = 6.35;                  // the page header and footer bands
    double footerHeight = 6.35;
    bool shading = true;                         // titles, group rows and footers on grey
};

// Sets the report up to print the grid; the grid's rows are read again at every layout.
void PrepareGridReport(TPageReport& report, const TGroupingGridView& grid, const TGridPrintLayout& layout);
// The print preview of the grid, through the dialog seam.
int PreviewGrid(const TGroupingGridView& grid, const TGridPrintLayout& layout, QWidget* parent = nullptr);
