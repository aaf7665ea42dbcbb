// Per-user layouts: each screen's place and size, and its grids' columns (width, order,
// visibility, read-only), kept in the database's layout rows.
#pragma once

#include <QString>
#include <functional>

class QHeaderView;
class QTableView;
class TField;
class TTvADOConnection;
class TTvADODataSet;

// The layout key: the component name up to its first "_", then the suffix.
QString MakeScreenName(const QString& name, const QString& suffix);

void SaveScreenLayout(TTvADOConnection& connection, int userCode, const QString& screenName,
                      const QString& fieldName, int width, int position, bool visible, bool readOnly,
                      int scrTop, int scrHeight, int scrWidth, int scrLeft, int scrType);

// The stored columns of the screen onto a grid over a dataset model. A stored row for a field
// the grid does not show is skipped; a stored read-only flag never makes a field editable that
// its screen declared read-only.
void ApplyGridLayout(TTvADODataSet& screensQry, const QString& screenName, QTableView& grid);
// Every column of the grid, one row each (ReadOnly stored false), with @ScrType.
void SaveGridLayout(TTvADOConnection& connection, int userCode, const QString& screenName,
                    const QTableView& grid, int scrType);
// The field a grid's column shows; null for none.
using TColumnField = std::function<TField*(int column)>;
// The same for the second grid base, by its header and the fields of its columns; its rows
// carry no @ScrType.
void SaveCxGridLayout(TTvADOConnection& connection, int userCode, const QString& screenName,
                      const QHeaderView& header, const TColumnField& fieldOf);
void ApplyCxGridLayout(TTvADODataSet& screensQry, const QString& screenName, QHeaderView& header,
                       const TColumnField& fieldOf);
// Whether the layout rows read into `screensQry` hold what SaveCxGridLayout would write for the
// header as it stands: a row for each column with its width, place and visibility.
bool CxGridLayoutStored(TTvADODataSet& screensQry, const QHeaderView& header, const TColumnField& fieldOf);
// A layout dataset like the data module's ScreensQry, for a screen's own connection.
void PrepareScreensQry(TTvADODataSet& screensQry, TTvADOConnection& connection, int userCode);
