// Writes what a grid shows (its visible columns in the user's order, its visible rows in the
// view's order) to an .xlsx file; the grid bases and the grouping grid export through it.
#pragma once

#include <QString>

class QTableView;
class TDataSet;
class TGroupingGridView;

// Throws TDbError when the file cannot be created or written.
void ExportGridToXlsx(const QTableView& view, TDataSet& dataSet, const QString& fileName, bool rightToLeft);
// Every group open: each group's row with its caption, its rows and its footer, and the footer
// under the grid.
void ExportGridToXlsx(const TGroupingGridView& grid, const QString& fileName, bool rightToLeft);
