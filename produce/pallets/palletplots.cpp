/*
 * One choice in the plots list is spread over many rows: the current row is edited and posted
 * first, then the selected ones, each through the dataset's own post so that the screen's writing
 * rules apply to it. The serial conversion serves screens that send pallets by number.
 */
#include "palletplots.h"

#include "framework/db/adodataset.h"
#include "framework/db/dberror.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"

#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QTableView>

#include <vector>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPlotsListCaption = 4719;
} // namespace

void PickPlotForPallets(TTvADOConnection& connection, QObject* sender, QTableView& grid, TDataSet& plots,
                        const QString& plotsKey, TTvADODataSet& rows, const QString& rowField)
{
    if (!rows.Active() || rows.IsEmpty())
        return;
    TList1Choice choice(connection, plots, kPlotsListCaption);
    // Remembered so that a cancelled list undoes only an edit begun here, not one the user had
    // already started.
    const bool wasBrowsing = rows.State() == dsBrowse;
    if (wasBrowsing)
        rows.Edit();
    TField& plot = rows.FieldByName(rowField);
    choice->ShowList2(sender, plot.value(), plotsKey, QString(), false);
    const QVariant chosen = choice->chosenKey();
    if (chosen.isNull()) {
        // The starting plot is no choice: no row takes it.
        if (wasBrowsing)
            rows.Cancel();
        return;
    }

    // The selected rows, read before the posts move the cursor.
    const TBookmark current = rows.GetBookmark();
    std::vector<TBookmark> selected;
    // The current row is left out, as it is posted on its own. With rows 2, 4 and 5 selected and 4
    // current, 2 and 5 are kept.
    if (QItemSelectionModel* selection = grid.selectionModel())
        for (const QModelIndex& index : selection->selectedRows())
            if (index.row() < rows.RecordCount() && rows.storeRowAt(index.row()) != current)
                selected.push_back(rows.storeRowAt(index.row()));

    plot.setValue(chosen);
    rows.Post();
    rows.DisableControls();
    // Controls are enabled again even when a post throws out of the loop.
    const auto enable = qScopeGuard([&] { rows.EnableControls(); });
    for (const TBookmark row : selected) {
        if (!rows.BookmarkValid(row))
            continue;
        rows.GotoBookmark(row);
        rows.Edit();
        rows.FieldByName(rowField).setValue(chosen);
        rows.Post();
    }
}

int PalletSerialOf(const QString& serial)
{
    bool whole = false;
    // " 0042 " gives 42; an empty text, "4.5" or a number too big for an int leaves `whole` false.
    const int value = serial.trimmed().toInt(&whole);
    if (!whole)
        throw TDbError(MessageText(4720).arg(serial));
    return value;
}
