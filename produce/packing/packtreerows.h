// The pack-tree row, which a pack tree's items and a delivery-note line's packing items share:
// its fields, the rules it is written by and its three procedures.
#pragma once

#include <QVariant>

class QObject;
class TData;
class TDataSet;
class TTvADOConnection;
class TTvADODataSet;

namespace PackTreeRows {

// Owners of a row (its TreeSource).
constexpr int kTreeSource = 1;
constexpr int kLineSource = 2;

// The row's fields on a dataset over "SP53s_PackTree;1"; `required` marks the ones a post
// cannot leave empty.
void declareFields(TTvADODataSet& rows, TData& data, bool required);
// A new row of an owner: no item yet and both quantities 0.
void fillNewRow(TDataSet& rows, int source, const QVariant& master);
// An item, and at most one of the two quantities; refused with the text otherwise.
void checkRow(TDataSet& rows);

// The current row written: an insert under `master` with its key drawn first ("PackTree"),
// the key left as it was when the insert is refused; `withRefusal` passes "@PError".
void insertRow(TData& data, TTvADODataSet& rows, const QVariant& master, bool withRefusal);
void updateRow(TTvADOConnection& connection, TTvADODataSet& rows);
void deleteRow(TTvADOConnection& connection, TTvADODataSet& rows);

// The packing item of the current row chosen from the packing inputs.
void pickItem(TData& data, QObject* sender, TDataSet& rows);

} // namespace PackTreeRows
