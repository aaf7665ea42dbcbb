// What the record grids of this area share: rows keyed per account by UserSerial and written with
// it, a row's value chosen from the shared selection list (a spread, a group, a worker), and
// titles that are never cut.
#pragma once

#include <QString>

class QWidget;
class TDataSet;
class TTvADOConnection;
class TRowWriter;
class TTvBasicGridFrm;

namespace RecordGrids {
// A write's first parameters: @PUser, the logged-in account, and @PSerial, the row's UserSerial.
TRowWriter& keyParams(TRowWriter& writer);
// A plot record's first parameters (a check's, a test's): the key's, then @PADate, @PATime,
// @PFieldOpCode, @PFieldCode and @PFieldUnit, an empty one sent as its type's zero.
TRowWriter& plotRecordParams(TRowWriter& writer);
// The delete of the current row by @PUser and @PSerial.
void deleteByKey(TTvADOConnection& connection, const QString& procedure, TDataSet& row);

// Puts the current row in edit for a chosen value; false when the grid has no row to take it.
bool editRow(TDataSet& rows);
// The shared list over `list`, titled by text `title`: the Code chosen goes into the row's
// `codeField` when it is another one; a cancel keeps the current one. The lists' codes start at 1.
void pickCode(TTvADOConnection& connection, QWidget* sender, TDataSet& rows, TDataSet& list, int title,
              const QString& codeField);
// A column's width that shows its title whole in the grid's bold title font, and at least `width`.
int widthForTitle(const TTvBasicGridFrm& screen, const QString& title, int width);
} // namespace RecordGrids
