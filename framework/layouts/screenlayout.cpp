#include "screenlayout.h"
#include "../db/adodataset.h"
#include "../db/datasetmodel.h"

#include <QHash>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>

using namespace Qt::StringLiterals;

QString MakeScreenName(const QString& name, const QString& suffix)
{
    const qsizetype cut = name.indexOf(u'_');
    return (cut < 0 ? name : name.left(cut)) + suffix;
}

void SaveScreenLayout(TTvADOConnection& connection, int userCode, const QString& screenName,
                      const QString& fieldName, int width, int position, bool visible, bool readOnly,
                      int scrTop, int scrHeight, int scrWidth, int scrLeft, int scrType)
{
    TTvADOStoredProc sp(connection, u"SP1050i_Screens;1"_s);
    sp.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode);
    sp.addParam(u"@ScreenName"_s, ftString, pdInput, screenName, 50);
    sp.addParam(u"@FieldName"_s, ftString, pdInput, fieldName, 50);
    sp.addParam(u"@Width"_s, ftInteger, pdInput, width);
    sp.addParam(u"@Position"_s, ftInteger, pdInput, position);
    sp.addParam(u"@Visible"_s, ftBoolean, pdInput, visible);
    sp.addParam(u"@ReadOnly"_s, ftBoolean, pdInput, readOnly);
    sp.addParam(u"@ScrTop"_s, ftInteger, pdInput, scrTop);
    sp.addParam(u"@ScrHeight"_s, ftInteger, pdInput, scrHeight);
    sp.addParam(u"@ScrWidth"_s, ftInteger, pdInput, scrWidth);
    sp.addParam(u"@Scrleft"_s, ftInteger, pdInput, scrLeft);
    sp.addParam(u"@ScrType"_s, ftInteger, pdInput, scrType);
    sp.ExecProc();
}

void PrepareScreensQry(TTvADODataSet& screensQry, TTvADOConnection& connection, int userCode)
{
    screensQry.CommandType = cmdStoredProc;
    screensQry.CommandText = u"SP1050s_ScreensByScreenName;1"_s;
    screensQry.setLockType(ltBatchOptimistic);
    if (!screensQry.FindParam(u"@UserCode"_s))
        screensQry.addParam(u"@UserCode"_s, ftInteger, pdInput);
    if (!screensQry.FindParam(u"@ScreenName"_s))
        screensQry.addParam(u"@ScreenName"_s, ftString, pdInput, {}, 100);
    screensQry.ParamByName(u"@UserCode"_s).setValue(userCode);
    screensQry.setConnection(&connection);
}

namespace {
TDataSetModel* modelOf(const QTableView& grid)
{
    return qobject_cast<TDataSetModel*>(grid.model());
}

void openLayout(TTvADODataSet& screensQry, const QString& screenName)
{
    screensQry.Close();
    screensQry.ParamByName(u"@ScreenName"_s).setValue(screenName);
    screensQry.Open();
}

void applyLayout(TTvADODataSet& rows, const QString& screenName, QTableView& grid)
{
    TDataSetModel* model = modelOf(grid);
    if (!model)
        return;
    openLayout(rows, screenName);
    QHeaderView* header = grid.horizontalHeader();
    for (int column = 0; column < model->columnCount(); ++column) {
        TField* field = model->fieldAt(column);
        if (!field || !rows.Locate(u"FieldName"_s, field->fieldName()))
            continue;
        grid.setColumnWidth(column, rows.FieldByName(u"Width"_s).asInteger());
        grid.setColumnHidden(column, !rows.FieldByName(u"Visible"_s).asBoolean());
        // A stored row may make a field read-only, never the other way round: the screen's
        // own read-only fields stay so.
        if (rows.FieldByName(u"ReadOnly"_s).asBoolean())
            field->setReadOnly(true);
    }
    // Visual order: the field stored at position i moves to place i. The window's own row
    // holds position 0 too; only column rows place columns.
    QHash<int, QString> byPosition;
    const TField& position = rows.FieldByName(u"Position"_s);
    const TField& fieldName = rows.FieldByName(u"FieldName"_s);
    for (int r = rows.RecordCount() - 1; r >= 0; --r) {
        const int row = rows.storeRowAt(r);
        const QString name = fieldName.valueAtRow(row).toString();
        if (name != u"General"_s)
            byPosition.insert(position.valueAtRow(row).toInt(), name);   // the first row of a position wins
    }
    for (int i = 0; i < header->count(); ++i) {
        const auto at = byPosition.constFind(i);
        if (at == byPosition.constEnd())
            continue;
        const QString& wanted = *at;
        const int logical = model->columnOf(wanted);
        if (logical < 0)
            continue;   // a field the grid no longer shows
        const int visual = header->visualIndex(logical);
        if (visual != i)
            header->moveSection(visual, i);
    }
}

// A hidden column reports no width; its width is the one it comes back with.
int columnWidth(const QTableView& grid, int column)
{
    QHeaderView* header = grid.horizontalHeader();
    if (!header->isSectionHidden(column))
        return header->sectionSize(column);
    const QSignalBlocker block(header);
    header->showSection(column);
    const int width = header->sectionSize(column);
    header->hideSection(column);
    return width;
}

void saveLayout(TTvADOConnection& connection, int userCode, const QString& screenName,
                const QTableView& grid, const int* scrType)
{
    TDataSetModel* model = modelOf(grid);
    if (!model)
        return;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        const TField* field = model->fieldAt(column);
        if (!field)
            continue;
        TTvADOStoredProc sp(connection, u"SP1050u_Screens;1"_s);
        sp.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode);
        sp.addParam(u"@ScreenName"_s, ftString, pdInput, screenName, 50);
        sp.addParam(u"@FieldName"_s, ftString, pdInput, field->fieldName(), 50);
        sp.addParam(u"@Width"_s, ftInteger, pdInput, columnWidth(grid, column));
        sp.addParam(u"@Position"_s, ftInteger, pdInput, visual);
        sp.addParam(u"@Visible"_s, ftBoolean, pdInput, !grid.isColumnHidden(column));
        sp.addParam(u"@ReadOnly"_s, ftBoolean, pdInput, false);
        if (scrType)
            sp.addParam(u"@ScrType"_s, ftInteger, pdInput, *scrType);
        sp.ExecProc();
    }
}
} // namespace

void ApplyGridLayout(TTvADODataSet& screensQry, const QString& screenName, QTableView& grid)
{
    applyLayout(screensQry, screenName, grid);
}

void ApplyCxGridLayout(TTvADODataSet& screensQry, const QString& screenName, QTableView& view)
{
    applyLayout(screensQry, screenName, view);
}

void SaveGridLayout(TTvADOConnection& connection, int userCode, const QString& screenName,
                    const QTableView& grid, int scrType)
{
    saveLayout(connection, userCode, screenName, grid, &scrType);
}

void SaveCxGridLayout(TTvADOConnection& connection, int userCode, const QString& screenName,
                      const QTableView& view)
{
    saveLayout(connection, userCode, screenName, view, nullptr);
}
