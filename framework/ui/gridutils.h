// Finding a grid's columns by field, the columns a spreadsheet export takes from a view, and
// the titles by text number.
#pragma once

#include <QString>
#include <QStringList>

class QTableView;
class TDataSet;
class TField;

// The index of the first column of the grid bound to FieldName; -1 when none.
int GetGridColumnIndex(const QTableView& grid, const QString& fieldName);

// A column with no title of its own (its field's name is none): a lookup shows its key's title,
// a helper column is not shown.
void TitleOrHideGridColumn(QTableView& grid, int column);
// The same for a column's field of `rows`, in any view: false for a helper column.
bool TitleGridField(TField& field, const TDataSet* rows);
// Widens a column to its title and to the values of its first rows, measured as the cells draw
// them, never below `designWidth`. False while the first rows are not all in to measure.
bool FitGridColumn(QTableView& grid, int column, int designWidth);

// What a spreadsheet export writes: its fields, and "field=caption" for each.
struct TSpreadsheetExport {
    QStringList exportedFields;
    QStringList captions;
};
// Every visible column of the view, in the order the user sees them.
void FillExportFieldsFromGridView(const QTableView& view, TSpreadsheetExport& exporter);

// A title longer than `longest` characters broken onto two lines at the blank nearest its
// middle; a shorter one, or one without a blank, as it is.
QString TwoLineTitle(const QString& title, int longest = 14);

// A field's caption by its text number: the Hebrew text, replaced by the language's own where
// its table has one, as the grid base titles its columns (the third language's table holds no
// such texts, so there the Hebrew stays).
void SetCaption(TField& field, int number);
