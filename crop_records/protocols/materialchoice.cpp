/*
 * Opens the query of candidate materials, lists its rows in the shared check list, shows that list
 * modally and joins the ticked codes into one string. The query stays open over the dialog,
 * because the ticks are matched back to its rows by position.
 */
#include "materialchoice.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/pickers/selectfrm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QListWidget>

using namespace Qt::StringLiterals;

std::optional<QString> ChooseNewMaterials(TData& data, int protocol, bool newSystem, int pest, int lang,
                                          int maxLength)
{
    TSelectFrm& picker = TSelectFrm::instance();
    picker.clb1()->clear();
    TTvADODataSet& candidates = *data.NewSprayMetirialsToProtocolQry;
    candidates.Close();
    candidates.ParamByName(u"@PSystem"_s).setValue(protocol);
    candidates.ParamByName(u"@ManagmentSystemNew"_s).setValue(newSystem);
    candidates.ParamByName(u"@PPestCode"_s).setValue(pest);
    candidates.ParamByName(u"@Lang"_s).setValue(lang);
    candidates.Open();
    const TField& code = candidates.FieldByName(u"SprayMetirialCode"_s);
    const TField& name = candidates.FieldByName(u"Name"_s);
    for (int i = 0; i < candidates.RecordCount(); ++i) {
        // Item i of the list stands for the row that storeRowAt(i) gives; the loop after the
        // dialog counts the same way, so both must walk the rows in one order.
        const int row = candidates.storeRowAt(i);
        picker.addItem(code.valueAtRow(row).toString() + u"  "_s + name.valueAtRow(row).toString());
    }
    if (picker.ShowModal() != mrOk)
        return std::nullopt;
    QStringList ticked;
    for (int i = 0; i < candidates.RecordCount(); ++i)
        if (picker.isChecked(i))
            ticked << code.valueAtRow(candidates.storeRowAt(i)).toString();
    // Ticked codes 12, 7 and 305 give "12,7,305", eight characters: the commas count towards
    // maxLength too.
    const QString list = ticked.join(u',');
    // Cut, the last code would name another material, or only part of the choice would go.
    if (list.size() > maxLength)
        throw TDbError(MessageText(2549).arg(list.size()).arg(maxLength));
    return list;
}
