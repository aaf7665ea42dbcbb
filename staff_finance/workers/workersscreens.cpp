#include "workersscreens.h"

#include "framework/db/datasetmodel.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/selectfrm.h"
#include "framework/forms/tvbasicgridfrm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/gridutils.h"
#include "framework/ui/questions.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QScopeGuard>
#include <QMouseEvent>
#include <QTableView>

using namespace Qt::StringLiterals;

TPickerColumns::TPickerColumns(TTvBasicGridFrm& screen, QStringList fieldNames)
    : QObject(&screen), m_screen(screen), m_fieldNames(std::move(fieldNames))
{
    // Installed after the base's own filters, so it sees the events first.
    screen.dbGrid1()->installEventFilter(this);
    screen.dbGrid1()->viewport()->installEventFilter(this);
}

bool TPickerColumns::contains(const TField* field) const
{
    return field && m_fieldNames.contains(field->fieldName(), Qt::CaseInsensitive);
}

bool TPickerColumns::eventFilter(QObject* watched, QEvent* event)
{
    QTableView& grid = *m_screen.dbGrid1();
    if (watched == &grid && event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) || key.modifiers() != Qt::NoModifier
            || !contains(m_screen.gridModel()->fieldAt(grid.currentIndex().column())))
            return false;
        runGuarded([this] { m_screen.dbGrid1EditButtonClick(); });
        return true;
    }
    if (watched == grid.viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex at = grid.indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!at.isValid() || !contains(m_screen.gridModel()->fieldAt(at.column())))
            return false;
        grid.setCurrentIndex(at);
        runGuarded([this] { m_screen.dbGrid1EditButtonClick(); });
        return true;
    }
    return false;
}

void SetCaption(TField& field, int number)
{
    field.setTag(number);
    field.setDisplayLabel(LoadLangString(10000 + number));
    if (const QString own = LangText(number); Lang > 1 && !own.isEmpty())
        field.setDisplayLabel(own);
}

void EditRow(TDataSet& rows)
{
    if (rows.State() != dsEdit && rows.State() != dsInsert)
        rows.Edit();
}

void PickCode(TTvBasicGridFrm& screen, TDataSet& rows, TDataSet& list, int title, const QString& codeField)
{
    PickCode(screen.connection(), screen.dbGrid1(), list, title, rows, codeField);
}

namespace {
// A copy of the workers working now, gone when the choice ends.
void cloneActive(TTvADODataSet& copy, TTvADODataSet& workers)
{
    if (!workers.Active())
        workers.Open();
    copy.Clone(workers, ltReadOnly);
    copy.setFilter(u"Active = 1"_s);
    copy.setFiltered(true);
}
} // namespace

void PickActiveWorker(TTvBasicGridFrm& screen, TDataSet& rows, TTvADODataSet& workers, int title,
                      const QString& codeField)
{
    TTvADODataSet active;
    cloneActive(active, workers);
    PickCode(screen, rows, active, title, codeField);
}

void ChooseWorkers(TTvADODataSet& workers, const QString& allText, QString& workerList)
{
    TTvADODataSet active;
    cloneActive(active, workers);
    TSelectFrm& picker = TSelectFrm::instance();
    picker.clb1()->clear();
    picker.addItem(allText, true);
    QStringList codes;
    for (active.First(); !active.Eof(); active.Next()) {
        picker.addItem(active.FieldByName(u"Name"_s).asString());
        codes << active.FieldByName(u"Code"_s).asString();
    }
    if (picker.ShowModal() != mrOk)
        return;
    workerList.clear();
    if (picker.isChecked(0))
        return;
    QStringList chosen;
    for (int i = 0; i < codes.size(); ++i)
        if (picker.isChecked(i + 1))
            chosen << codes[i];
    workerList = chosen.join(u',');
}

void FitColumnsToTitles(TTvBasicGridFrm& screen)
{
    FitColumnsToTitles(*screen.dbGrid1());
}

void OpenDetached(TTvADODataSet& list, TTvADOConnection& connection)
{
    list.setConnection(&connection);
    auto detach = qScopeGuard([&] { list.setConnection(nullptr); });
    list.Close();
    list.Open();
}
