/*
 * Offers the active workers in the shared tick-list picker and turns the ticks into codes; the
 * picker is one instance used again, so its old items go first.
 */
#include "workersscreens.h"

#include "framework/db/adodataset.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/selectfrm.h"
#include "framework/ui/questions.h"

#include <QListWidget>

using namespace Qt::StringLiterals;

void ChooseWorkers(TTvADODataSet& workers, const QString& allText, QString& workerList)
{
    TTvADODataSet active;
    CloneActiveWorkers(active, workers);
    TSelectFrm& picker = TSelectFrm::instance();
    picker.clb1()->clear();
    picker.addItem(allText, true);
    QStringList codes;
    for (active.First(); !active.Eof(); active.Next()) {
        picker.addItem(active.FieldByName(u"Name"_s).asString());
        codes << active.FieldByName(u"Code"_s).asString();
    }
    // Cancel leaves before `workerList` is touched.
    if (picker.ShowModal() != mrOk)
        return;
    workerList.clear();
    if (picker.isChecked(0))
        return;
    QStringList chosen;
    // Item 0 stands for everyone, so codes[i] belongs to picker item i + 1.
    for (int i = 0; i < codes.size(); ++i)
        if (picker.isChecked(i + 1))
            chosen << codes[i];
    workerList = chosen.join(u',');
}
