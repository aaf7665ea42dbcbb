// What the inputs screens share: a code chosen for a row from one of the shared lists.
#pragma once

#include <QString>

class QWidget;
class TDataSet;
class TTvADOConnection;

namespace InputsLists {
// The shared selection list over `list`, titled by its text number, preset to the row's
// `rowField`; the chosen `listKey` goes into the row, put into edit, when it is another one
// (a cancelled list keeps the row's value).
void pickInto(TTvADOConnection& connection, QWidget* sender, TDataSet& rows, TDataSet& list, int caption,
              const QString& listKey, const QString& rowField);
} // namespace InputsLists
