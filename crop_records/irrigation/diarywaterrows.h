// What the irrigation diaries share about a record's row: the columns of fertilisers 2 and 3,
// the names its codes show, totals the screen writes into columns the user only reads, the
// shared lists its codes are chosen from, and the write procedures' parameters in the order
// every diary sends them.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

class QFontMetrics;
class QWidget;
class TData;
class TDataSet;
class TField;
class TRowWriter;
class TTvBasicGridFrm;
class TTvADOConnection;

namespace DiaryWaterRows {

// The suffix of fertiliser n's columns: none for the first, "2" and "3" for the others.
QString nth(int n);

// The names of the stage, the fertilisers and their methods, the worker and the adviser, over
// the data module's shared lists.
void addLookups(TDataSet& rows, TData& data);
// The lists those names come from, opened when closed; the fertilisers are read again.
void openLists(TData& data, TTvADOConnection& connection);

// A value the screen computes into a column the user cannot type.
void setComputed(TField& field, const QVariant& value);

// The day zero of the date type: what an empty date column is sent as.
QDateTime dateOrZero(const TField& field);

// The adviser column's title: "גורם מקצועי" in Hebrew, the list's "Adviser" elsewhere.
int adviserTitle();
// A column's width: at least `least`, and wide enough for its title.
int columnWidth(const QFontMetrics& titles, const QString& title, int least);

// The write procedures' parameters after the row's key: the stage, the period and fertiliser 1.
void periodParams(TRowWriter& writer, const TDataSet& rows, const QDateTime& from, const QDateTime& to);
// The irrigation's own columns, which the insert sends before the batch number.
void irrigationParams(TRowWriter& writer, const TDataSet& rows);
// Fertilisers 2 and 3 and, with `applicationTexts`, the three methods of application as typed.
void moreFertiliserParams(TRowWriter& writer, const TDataSet& rows, bool applicationTexts);

// Ends a post with text `text`, the grid's cursor on the column of `fieldName`.
[[noreturn]] void refuseAt(TTvBasicGridFrm& frm, const QString& fieldName, int text);

// Deletes the row's record, named by its plot and serial.
void deleteRecord(TTvADOConnection& connection, TDataSet& rows);

} // namespace DiaryWaterRows
