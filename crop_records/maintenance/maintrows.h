// How the maintenance screens' writes name their rows: by the account and the key UserSerial,
// which the insert of a new row gives back.
#pragma once

#include <QString>

class TDataSet;
class TRowWriter;
class TTvADOConnection;

namespace MaintRows {
// "@PUser", then "@PSerial" in/out sent as 0: the insert gives the new row's key back.
void newRow(TRowWriter& writer);
// "@PUser", then the row's key as "@PSerial".
void ownRow(TRowWriter& writer);
// Deletes the current row of `rows` through `procedure`, named by its account and key.
void deleteRow(TTvADOConnection& connection, const QString& procedure, TDataSet& rows);
} // namespace MaintRows
