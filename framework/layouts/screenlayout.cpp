/*
 * Moves grid column layouts between Qt headers and the database's layout rows, one row per column,
 * found by screen name and field name. Reading opens the rows for one screen, sets width,
 * visibility and read-only by field, and then puts the columns in their stored order. Saving walks
 * the header in visual order and runs one procedure call for each column that has a field. Both
 * kinds of grid share this work: a TColumnField function tells which field a column shows, so the
 * code does not depend on the grid's model. CxGridLayoutStored compares a header with rows that
 * are already open and must stay in step with what saveLayout writes.
 */
#include "screenlayout.h"
#include "../db/adodataset.h"
#include "../db/datasetmodel.h"

#include <QHash>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>

using namespace Qt::StringLiterals;

// "OrderFrm_2" with suffix "A" gives "OrderFrmA", so numbered instances of a form share one
// layout. A name without "_" is kept whole.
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

// Can be called again on the same dataset, since parameters are added only when missing. It does
// not open the dataset; openLayout sets the screen name and does that.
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
// Closed first so that Open reads again with the new screen name. The dataset stays open
// afterwards, which CxGridLayoutStored relies on.
void openLayout(TTvADODataSet& screensQry, const QString& screenName)
{
    screensQry.Close();
    screensQry.ParamByName(u"@ScreenName"_s).setValue(screenName);
    screensQry.Open();
}

void applyLayout(TTvADODataSet& rows, const QString& screenName, QHeaderView& header, const TColumnField& fieldOf)
{
    openLayout(rows, screenName);
    for (int column = 0; column < header.count(); ++column) {
        TField* field = fieldOf(column);
        // Locate makes the found row current, and the FieldByName reads below take their values
        // from it. A column without a row keeps its present width and visibility.
        if (!field || !rows.Locate(u"FieldName"_s, field->fieldName()))
            continue;
        // A section hidden by the next line keeps this width for when it is shown again.
        header.resizeSection(column, rows.FieldByName(u"Width"_s).asInteger());
        header.setSectionHidden(column, !rows.FieldByName(u"Visible"_s).asBoolean());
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
    // Runs backwards because insert replaces an earlier entry: if rows 1 and 4 both hold position
    // 2, row 4 goes in first and row 1 then takes its place.
    for (int r = rows.RecordCount() - 1; r >= 0; --r) {
        const int row = rows.storeRowAt(r);
        const QString name = fieldName.valueAtRow(row).toString();
        if (name != u"General"_s)
            byPosition.insert(position.valueAtRow(row).toInt(), name);   // the first row of a position wins
    }
    const auto columnOf = [&](const QString& name) {
        for (int column = 0; column < header.count(); ++column)
            if (const TField* f = fieldOf(column); f && f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
                return column;
        return -1;
    };
    // Places are filled from 0 upwards. With a row for each place, the column for place i comes
    // from i or further on, so the places already filled do not shift. For A, B, C stored as C=0,
    // A=1, B=2, moving C from 2 to 0 gives C, A, B, and the other two already stand right.
    for (int i = 0; i < header.count(); ++i) {
        const auto at = byPosition.constFind(i);
        if (at == byPosition.constEnd())
            continue;
        const int logical = columnOf(*at);
        if (logical < 0)
            continue;   // a field the grid no longer shows
        const int visual = header.visualIndex(logical);
        if (visual != i)
            header.moveSection(visual, i);
    }
}

// A hidden column reports no width; its width is the one it comes back with.
int columnWidth(const QHeaderView& view, int column)
{
    // The cast is for a show and hide that leaves the header as it was; the blocker keeps the
    // views and slots connected to it from reacting to the brief change.
    auto& header = const_cast<QHeaderView&>(view);
    if (!header.isSectionHidden(column))
        return header.sectionSize(column);
    const QSignalBlocker block(header);
    header.showSection(column);
    const int width = header.sectionSize(column);
    header.hideSection(column);
    return width;
}

// A null scrType leaves @ScrType out of the call altogether.
void saveLayout(TTvADOConnection& connection, int userCode, const QString& screenName, const QHeaderView& header,
                const TColumnField& fieldOf, const int* scrType)
{
    for (int visual = 0; visual < header.count(); ++visual) {
        // Position is the visual place, counted over hidden columns and columns without a field
        // too, so stored positions can have gaps.
        const int column = header.logicalIndex(visual);
        const TField* field = fieldOf(column);
        if (!field)
            continue;
        TTvADOStoredProc sp(connection, u"SP1050u_Screens;1"_s);
        sp.addParam(u"@PUserCode"_s, ftInteger, pdInput, userCode);
        sp.addParam(u"@ScreenName"_s, ftString, pdInput, screenName, 50);
        sp.addParam(u"@FieldName"_s, ftString, pdInput, field->fieldName(), 50);
        sp.addParam(u"@Width"_s, ftInteger, pdInput, columnWidth(header, column));
        sp.addParam(u"@Position"_s, ftInteger, pdInput, visual);
        sp.addParam(u"@Visible"_s, ftBoolean, pdInput, !header.isSectionHidden(column));
        // A read-only flag that applyLayout took from a stored row is not written back.
        sp.addParam(u"@ReadOnly"_s, ftBoolean, pdInput, false);
        if (scrType)
            sp.addParam(u"@ScrType"_s, ftInteger, pdInput, *scrType);
        sp.ExecProc();
    }
}

// The fields of a grid over a dataset model; none for another model.
TColumnField fieldsOf(const QTableView& grid)
{
    const auto* model = qobject_cast<const TDataSetModel*>(grid.model());
    return [model](int column) { return model ? model->fieldAt(column) : nullptr; };
}
} // namespace

void ApplyGridLayout(TTvADODataSet& screensQry, const QString& screenName, QTableView& grid)
{
    applyLayout(screensQry, screenName, *grid.horizontalHeader(), fieldsOf(grid));
}

void ApplyCxGridLayout(TTvADODataSet& screensQry, const QString& screenName, QHeaderView& header,
                       const TColumnField& fieldOf)
{
    applyLayout(screensQry, screenName, header, fieldOf);
}

// The rows must have been opened for this same screen, as no name is checked here. The search
// moves the dataset's current row. Stored rows for fields the header does not show make no
// difference.
bool CxGridLayoutStored(TTvADODataSet& screensQry, const QHeaderView& header, const TColumnField& fieldOf)
{
    if (!screensQry.Active())
        return false;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        const TField* field = fieldOf(column);
        if (!field)
            continue;
        // Locate has to stay first: the other tests read the row it finds. Visible is compared
        // with "hidden", so equal values mean a difference. A stored ReadOnly of true also counts
        // as one, because a save would write false.
        if (!screensQry.Locate(u"FieldName"_s, field->fieldName())
            || screensQry.FieldByName(u"Width"_s).asInteger() != columnWidth(header, column)
            || screensQry.FieldByName(u"Position"_s).asInteger() != visual
            || screensQry.FieldByName(u"Visible"_s).asBoolean() == header.isSectionHidden(column)
            || screensQry.FieldByName(u"ReadOnly"_s).asBoolean())
            return false;
    }
    return true;
}

void SaveGridLayout(TTvADOConnection& connection, int userCode, const QString& screenName,
                    const QTableView& grid, int scrType)
{
    saveLayout(connection, userCode, screenName, *grid.horizontalHeader(), fieldsOf(grid), &scrType);
}

void SaveCxGridLayout(TTvADOConnection& connection, int userCode, const QString& screenName,
                      const QHeaderView& header, const TColumnField& fieldOf)
{
    saveLayout(connection, userCode, screenName, header, fieldOf, nullptr);
}
