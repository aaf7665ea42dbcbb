// Tying pallets to the plot they were picked from: a plot chosen once from the list of plots is
// given to the current pallet and to every pallet selected in the grid, each written in turn.
#pragma once

#include <QString>

class QObject;
class QTableView;
class TDataSet;
class TTvADOConnection;
class TTvADODataSet;

// The plot chosen from `plots` (key `plotsKey`) through the shared list, starting on the current
// row's `rowField`. A cancelled list writes nothing (the current row leaves the edit it was put
// in). Otherwise the current row takes the plot and is posted, then each other selected row; the
// first post refused ends it with its error, that row left in edit.
void PickPlotForPallets(TTvADOConnection& connection, QObject* sender, QTableView& grid, TDataSet& plots,
                        const QString& plotsKey, TTvADODataSet& rows, const QString& rowField);

// A pallet serial as the packhouse system's whole number; a text that is none is refused with the
// conversion error, before anything is sent.
int PalletSerialOf(const QString& serial);
