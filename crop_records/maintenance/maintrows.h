// What the maintenance screens do alike to their rows: a code chosen from the shared selection
// list, and the key of a new row that the insert gives back.
#pragma once

#include <QString>

class QObject;
class TDataSet;
class TRowWriter;
class TTvADOConnection;

namespace MaintRows {
// The shared selection list over `list`, titled by its text number, starting on the row's code;
// the code chosen goes into `rows`' `codeField` (put in edit when browsing), cancel keeps it.
void pickCode(TTvADOConnection& connection, QObject* sender, TDataSet& list, int title, TDataSet& rows,
              const QString& codeField);
// "@PSerial" in/out, sent as 0: the insert gives the new row's key back into UserSerial.
void newKey(TRowWriter& writer);
} // namespace MaintRows
