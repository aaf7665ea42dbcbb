// What the record grids of this area share: rows keyed per account by UserSerial and written with
// it.
#pragma once

#include <QString>

class TDataSet;
class TTvADOConnection;
class TRowWriter;

namespace RecordGrids {
// A write's first parameters: @PUser, the logged-in account, and @PSerial, the row's UserSerial.
TRowWriter& keyParams(TRowWriter& writer);
// A plot record's first parameters (a check's, a test's): the key's, then @PADate, @PATime,
// @PFieldOpCode, @PFieldCode and @PFieldUnit, an empty one sent as its type's zero.
TRowWriter& plotRecordParams(TRowWriter& writer);
// The delete of the current row by @PUser and @PSerial.
void deleteByKey(TTvADOConnection& connection, const QString& procedure, TDataSet& row);
} // namespace RecordGrids
