// A grid row's value chosen from the shared selection list, as the record screens of this area
// choose a spread, a group or a worker.
#pragma once

#include <QString>

class QWidget;
class TDataSet;
class TTvADOConnection;

namespace ListPicks {
// Puts the current row in edit for a chosen value; false when the grid has no row to take it.
bool editRow(TDataSet& rows);
// The shared list over `list`, titled by text `title`: the Code chosen goes into the row's
// `codeField` when it is another one; a cancel keeps the current one. The lists' codes start at 1.
void pickCode(TTvADOConnection& connection, QWidget* sender, TDataSet& rows, TDataSet& list, int title,
              const QString& codeField);
} // namespace ListPicks
