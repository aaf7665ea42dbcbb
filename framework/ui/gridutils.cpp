/*
 * Finds, titles, sizes and exports the columns of grids that show a TDataSetModel. With any other
 * model the column search gives -1, and titling and export leave everything as it was.
 * FitGridColumn measures any model and uses the dataset only to learn whether rows are still
 * coming.
 */
#include "gridutils.h"
#include "../db/datasetmodel.h"
#include "../session/globals.h"
#include "../texts/langstrings.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

int GetGridColumnIndex(const QTableView& grid, const QString& fieldName)
{
    const auto* model = qobject_cast<const TDataSetModel*>(grid.model());
    return model ? model->columnOf(fieldName) : -1;
}

void TitleOrHideGridColumn(QTableView& grid, int column)
{
    const auto* model = qobject_cast<const TDataSetModel*>(grid.model());
    // TitleGridField may give the field a title on the way; the column is hidden only if it still
    // has none. Nothing here shows a hidden column again.
    if (TField* f = model ? model->fieldAt(column) : nullptr; f && !TitleGridField(*f, model->dataSet()))
        grid.setColumnHidden(column, true);
}

bool TitleGridField(TField& field, const TDataSet* rows)
{
    if (field.hasDisplayLabel())
        return true;
    // Only a lookup field can borrow a title, from the field its keyFields names, and only if that
    // field has a label of its own.
    const TField* key = field.fieldKind() == fkLookup && rows ? rows->FindField(field.keyFields()) : nullptr;
    if (!key || !key->hasDisplayLabel())
        return false;
    // The label is copied, so a later change to the key's title does not reach this field.
    field.setDisplayLabel(key->displayLabel());
    return true;
}

bool FitGridColumn(QTableView& grid, int column, int designWidth)
{
    constexpr int kMaxValueWidth = 320;
    constexpr int kSampledRows = 100;   // enough to see the values; a long list stays instant
    const QAbstractItemModel& model = *grid.model();
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    int values = 0;
    const int rows = std::min(model.rowCount(), kSampledRows);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex cell = model.index(row, column);
        values = std::max(values, grid.itemDelegateForIndex(cell)->sizeHint(option, cell).width() + 8);
    }
    // The limit of 320 holds for the values alone; a wider title or design width still wins. With
    // a design width of 80, a title of 95 and values of 400 the column gets 320; with a design
    // width of 350 it gets 350.
    grid.setColumnWidth(column, std::max({designWidth, grid.horizontalHeader()->sectionSizeHint(column),
                                          std::min(values, kMaxValueWidth)}));
    // A long list's first rows may still be coming: the sample is whole once they are in.
    const auto* rowsModel = qobject_cast<const TDataSetModel*>(&model);
    const bool coming = rowsModel && rowsModel->dataSet() && rowsModel->dataSet()->isFetching();
    // A full sample of 100 rows is enough even while more are coming. An empty grid gives false,
    // so the caller knows the values have not been measured.
    return rows == kSampledRows || (rows > 0 && !coming);
}

void FillExportFieldsFromGridView(const QTableView& view, TSpreadsheetExport& exporter)
{
    const auto* model = qobject_cast<const TDataSetModel*>(view.model());
    if (!model)
        return;
    const QHeaderView* header = view.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Dragging a column changes its visual place but not its logical index, and the model
        // knows only the latter.
        const int column = header->logicalIndex(visual);
        if (view.isColumnHidden(column))
            continue;
        const TField* field = model->fieldAt(column);
        if (!field)
            continue;
        // Both lists grow together, so the entries at one position belong to the same column.
        exporter.exportedFields << field->fieldName();
        exporter.captions << field->fieldName() + QLatin1Char('=')
                + model->headerData(column, Qt::Horizontal).toString();
    }
}

QString TwoLineTitle(const QString& title, int longest)
{
    if (title.size() <= longest || title.contains(QLatin1Char('\n')))
        return title;
    const qsizetype middle = title.size() / 2;
    qsizetype cut = -1;
    // The strict comparison keeps the first of two equally near blanks. "Last payment date" has 17
    // characters and its middle at 8; the blanks at 4 and 12 are both 4 away, so it breaks after
    // "Last".
    for (qsizetype i = 0; i < title.size(); ++i)
        if (title[i] == QLatin1Char(' ') && (cut < 0 || qAbs(i - middle) < qAbs(cut - middle)))
            cut = i;
    // No blank leaves -1. A cut at 0 would only put an empty line above the title.
    if (cut <= 0)
        return title;
    QString wrapped = title;
    wrapped[cut] = QLatin1Char('\n');
    return wrapped;
}

void SetCaption(TField& field, int number)
{
    field.setTag(number);
    field.setDisplayLabel(LoadLangString(10000 + number));
    // Must follow the Hebrew label, which it replaces. For number 706 in language 2, text 10706 is
    // set first and then 20706, if there is one.
    if (const QString own = LangText(number); Lang > 1 && !own.isEmpty())
        field.setDisplayLabel(own);
}
