/*
 * Lets a calling screen fill a code field through the selection list: the row goes into edit, the
 * list is shown, and the answer is compared before it is written.
 */
#include "inputslists.h"

#include "framework/db/adodataset.h"
#include "framework/pickers/list1frm.h"

using namespace Qt::StringLiterals;

namespace InputsLists {

void pickInto(TTvADOConnection& connection, QWidget* sender, TDataSet& rows, TDataSet& list, int caption,
              const QString& listKey, const QString& rowField)
{
    rows.Edit();
    TField& key = rows.FieldByName(rowField);
    const QVariant current = key.value();
    int chosen = 0;
    {
        TList1Choice choice(connection, list, caption);
        chosen = listKey == u"Code"_s ? choice->ShowList(sender, current, QString())
                                      : choice->ShowList2(sender, current, listKey, QString(), false);
    }
    // A null field with 0 chosen stays null, and 5 with 5 chosen is not set again.
    if (current.isNull() ? chosen != 0 : chosen != current.toInt())
        key.setValue(chosen);
}
} // namespace InputsLists
