// Writes what a grid shows (its visible columns in the user's order, its visible rows in the
// view's order) to an .xlsx file; both grid bases export through it.
#pragma once

#include <QString>

class QTableView;
class TDataSet;

// Throws TDbError when the file cannot be created or written.
void ExportGridToXlsx(const QTableView& view, TDataSet& dataSet, const QString& fileName, bool rightToLeft);
