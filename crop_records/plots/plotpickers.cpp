/*
 * These functions let the user choose coded values for the current row of FieldsQry through shared
 * selection forms. pickWorker and pickCategory only prepare a list and hand it to pickFromList,
 * which opens the form on the current code and writes the answer back. pickVariety has a form of
 * its own and writes three fields together. These pickers put the row in edit and do not post it,
 * so saving or undoing stays with the caller, after a cancel too. choosePlotNumbers stands apart:
 * it edits no row and returns its answer in the caller's string.
 */
#include "plotpickers.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/selectfrm.h"
#include "framework/pickers/typeselectfrm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "framework/utils/commalist.h"

#include <QListWidget>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace PlotPickers {
namespace {
// A Lang below 1 counts as language 1, so the Hebrew titles also serve a session with no language
// set.
int language() { return Lang < 1 ? 1 : Lang; }

// Edit() is skipped when the row is already being edited, so a picker can open in the middle of
// the user's changes.
void editPlots(TData& data)
{
    TTvADODataSet& plots = *data.FieldsQry;
    if (!plots.isEditing())
        plots.Edit();
}
} // namespace

bool choosePlotNumbers(TDataSet& plots, int allText, int maxLength, QString& numbers)
{
    TDataSet all;
    all.Clone(plots);
    // The fields belong to `plots` but the rows are counted in the clone: storeRowAt turns a clone
    // position into a store row, and valueAtRow reads that row without moving a cursor. This needs
    // both sets to share one store.
    const TField& fieldNo = plots.FieldByName(u"FieldNo"_s);
    const TField& name = plots.FieldByName(u"Name"_s);
    QStringList shown;
    for (int i = 0; i < all.RecordCount(); ++i)
        shown << fieldNo.valueAtRow(all.storeRowAt(i)).toString();
    TSelectFrm& picker = TSelectFrm::instance();
    picker.clb1()->clear();
    picker.addItem(MessageText(allText), numbers.isEmpty());
    for (int i = 0; i < all.RecordCount(); ++i)
        picker.addItem(name.valueAtRow(all.storeRowAt(i)).toString(), IsInCommaList(shown[i], numbers));
    if (picker.ShowModal() != mrOk)
        return false;
    const bool every = picker.isChecked(0);
    QStringList chosen;
    // Picker item 0 is the "all" item, so plot i is item i + 1. With plots 3, 7 and 12, ticks on
    // items 1 and 3 give "3,12", and a tick on item 0 gives "3,7,12" whatever else is ticked.
    for (int i = 0; i < shown.size(); ++i)
        if (every || picker.isChecked(i + 1))
            chosen << shown[i];
    const QString list = chosen.join(u',');
    // The limit counts the commas too: "3,7,12" takes 6 characters. The throw comes before
    // `numbers` is assigned, so a refused list leaves the caller's string as it was.
    if (list.size() > maxLength)
        throw TDbError(MessageText(2597));
    numbers = list;
    return true;
}

void withListCheckSuppressed(TData& data, const std::function<void()>& write)
{
    const bool saved = data.SuppressListCheck;
    data.SuppressListCheck = true;
    // The guard puts back the earlier value, not plain false, so nested calls keep the check off
    // until the outermost ends; it also runs when `write` throws.
    auto restore = qScopeGuard([&] { data.SuppressListCheck = saved; });
    write();
}

void pickFromList(TData& data, TTvADOConnection& connection, QObject* sender, TDataSet& list,
                  const QString& codeField, const QString& hebrewTitle, const QString& englishTitle,
                  const QString& keyField, bool withCode)
{
    // Only an ADO data set is opened here; a list of another kind must arrive ready to read.
    if (auto* ado = qobject_cast<TTvADODataSet*>(&list); ado && !ado->Active())
        ado->Open();
    TList1Frm& picker = TList1Frm::instance(connection);
    if (language() == 1)
        picker.setWindowTitle(hebrewTitle);
    else if (language() == 2)
        picker.setWindowTitle(englishTitle);
    editPlots(data);
    TField& code = data.FieldsQry->FieldByName(codeField);
    const QVariant current = code.value();
    picker.setDS1(&list);
    // The form is shared and outlives this call, while the list may be a local copy, as in
    // pickWorker. The guard detaches it on every way out, exceptions included.
    auto clear = qScopeGuard([&] { picker.setDS1(nullptr); });
    int chosen = 0;
    if (withCode)
        chosen = picker.ShowList2WithCode(sender, current, keyField);
    else if (!keyField.isEmpty())
        chosen = picker.ShowList2(sender, current, keyField, QString(), false);
    else
        chosen = picker.ShowList(sender, current, QString(), false);
    // A null code with result 0 stays null, a null code with result 4 becomes 4, and code 4 with
    // result 4 is not written again.
    if (current.isNull() ? chosen != 0 : chosen != current.toInt())
        code.setValue(chosen);
}

void pickVariety(TData& data, TTvADOConnection& connection)
{
    TTvADODataSet& plots = *data.FieldsQry;
    TTypeSelectFrm& picker = TTypeSelectFrm::instance(connection);
    if (!plots.FieldByName(u"TypeCode"_s).isNull())
        picker.SelectType(plots.FieldByName(u"TypeCode"_s).asInteger());
    editPlots(data);
    // An OK with no variety on offer leaves the plot as it was.
    if (picker.ShowModal() != mrOk || !picker.typeChosen())
        return;
    // Code, protocol and name change under one suppression, so the check stays off while the code
    // is already new and the name still old.
    withListCheckSuppressed(data, [&] {
        plots.FieldByName(u"TypeCode"_s).setValue(picker.SelectedTypeCode);
        plots.FieldByName(u"MenagmentSystemCode"_s).setValue(picker.protocolCode());
        plots.FieldByName(u"LuType"_s).setValue(picker.SelectedTypeName);
    });
}

void pickWorker(TData& data, TTvADOConnection& connection, QObject* sender, bool activeOnly,
                const QString& englishTitle)
{
    TTvADODataSet& workers = *data.WorkersQry;
    if (!activeOnly) {
        if (!workers.Active())
            workers.Open();
        pickFromList(data, connection, sender, workers, u"WorkerCode"_s, u"רשימת עובדים"_s, englishTitle);
        return;
    }
    // The copy of the active workers goes when the choice ends.
    TTvADODataSet active;
    CloneActiveWorkers(active, workers);
    pickFromList(data, connection, sender, active, u"WorkerCode"_s, u"רשימת עובדים"_s, englishTitle);
}

void pickCategory(TData& data, TTvADOConnection& connection, QObject* sender, int category)
{
    // The range test protects the array index and the field name below: category 2 reads
    // Category2Qry and writes Category2Code. Another number does nothing.
    if (category < 1 || category > 3)
        return;
    TTvADODataSet* values[] = {data.Category1Qry, data.Category2Qry, data.Category3Qry};
    TTvADODataSet& names = *data.CategoriesNamesQry;
    if (!names.Active())
        names.Open();
    const QString title = names.Locate(u"CategoryCode"_s, category) ? names.FieldByName(u"Name"_s).asString()
                                                                    : QString();
    // The category's own name titles the list in every language, the third too.
    TList1Frm::instance(connection).setWindowTitle(title);
    pickFromList(data, connection, sender, *values[category - 1], u"Category%1Code"_s.arg(category), title, title,
                 u"Code"_s, true);
}
} // namespace PlotPickers
