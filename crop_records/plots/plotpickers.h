// The pickers of a plot's coded values, shared by the plots grid and the plot card: each puts
// the plots list in edit, starts on the current value and leaves it as it was on cancel.
#pragma once

#include <QString>
#include <functional>

class QObject;
class TData;
class TDataSet;
class TTvADOConnection;

namespace PlotPickers {
// The shared selection list over `list`; its result goes into the plot's `codeField` when the
// user chose another row. The titles are for Hebrew and English; another language keeps the
// list's title. `keyField` empty picks by Code.
void pickFromList(TData& data, TTvADOConnection& connection, QObject* sender, TDataSet& list,
                  const QString& codeField, const QString& hebrewTitle, const QString& englishTitle,
                  const QString& keyField = QString(), bool withCode = false);
// The variety picker: variety code and name, and the protocol of its family.
void pickVariety(TData& data, TTvADOConnection& connection);
// Workers: only the active ones, or every worker.
void pickWorker(TData& data, TTvADOConnection& connection, QObject* sender, bool activeOnly,
                const QString& englishTitle);
// The values of plot category 1, 2 or 3, titled by the category's name.
void pickCategory(TData& data, TTvADOConnection& connection, QObject* sender, int category);
// The check-list picker over every row of `plots` (their `Name` shown), whatever its filter,
// without moving it; the first item, text `allText`, stands for every plot. It opens ticked from
// the comma list of plot numbers `numbers` (empty: the first item). On OK `numbers` becomes the
// ticked plots' `FieldNo`s joined by "," and true is given; a cancel gives false. A list longer
// than `maxLength` is refused whole (2597): a cut list would name other plots.
bool choosePlotNumbers(TDataSet& plots, int allText, int maxLength, QString& numbers);
// Runs `write` with the data module's variety check off.
void withListCheckSuppressed(TData& data, const std::function<void()>& write);
} // namespace PlotPickers
