// What the maintenance screens' writes share: the key of a new row, given back by the insert.
#pragma once

class TRowWriter;

namespace MaintRows {
// "@PSerial" in/out, sent as 0: the insert gives the new row's key back into UserSerial.
void newKey(TRowWriter& writer);
} // namespace MaintRows
