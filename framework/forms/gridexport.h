// Writes what a grid shows (its visible columns in the user's order, its visible rows in the
// view's order) to an .xlsx file; the grid bases and the grouping grid export through it.
#pragma once

#include <QString>

class QFileDialog;
class QTableView;
class QWidget;
class TDataSet;
class TGroupingGridView;
struct TSpreadsheetExport;

// Throws TDbError when the file cannot be created or written.
void ExportGridToXlsx(const QTableView& view, TDataSet& dataSet, const QString& fileName, bool rightToLeft);
// Every group open: each group's row with its caption, its rows and its footer, and the footer
// under the grid.
void ExportGridToXlsx(const TGroupingGridView& grid, const QString& fileName, bool rightToLeft);
// Every row of a list in its order: the fields of `exporter` under its captions ("field=caption").
void ExportDataSetToXlsx(TDataSet& dataSet, const TSpreadsheetExport& exporter, const QString& fileName,
                         bool rightToLeft);

// The save dialog of an export: answerable through the question seam, proposing .xlsx.
QFileDialog* MakeExportDialog(QWidget* parent, const QString& objectName);
// Asks for the file (the name preset to `name`), writes the grid with every group open and
// opens the file; gives the file written, empty when the dialog was cancelled.
QString ExportGridAsked(const TGroupingGridView& grid, QFileDialog& dialog, const QString& name, bool rightToLeft);
