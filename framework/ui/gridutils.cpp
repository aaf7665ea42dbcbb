#include "gridutils.h"
#include "../db/datasetmodel.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

int GetGridColumnIndex(const QTableView& grid, const QString& fieldName)
{
    const auto* model = qobject_cast<const TDataSetModel*>(grid.model());
    return model ? model->columnOf(fieldName) : -1;
}

void FillExportFieldsFromGridView(const QTableView& view, TSpreadsheetExport& exporter)
{
    const auto* model = qobject_cast<const TDataSetModel*>(view.model());
    if (!model)
        return;
    const QHeaderView* header = view.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (view.isColumnHidden(column))
            continue;
        const TField* field = model->fieldAt(column);
        if (!field)
            continue;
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
    for (qsizetype i = 0; i < title.size(); ++i)
        if (title[i] == QLatin1Char(' ') && (cut < 0 || qAbs(i - middle) < qAbs(cut - middle)))
            cut = i;
    if (cut <= 0)
        return title;
    QString wrapped = title;
    wrapped[cut] = QLatin1Char('\n');
    return wrapped;
}

void FitColumnsToTitles(QTableView& grid)
{
    const QFontMetrics metrics = grid.horizontalHeader()->fontMetrics();
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        const QString title = grid.model()->headerData(column, Qt::Horizontal).toString();
        grid.setColumnWidth(column, std::max(grid.columnWidth(column), metrics.horizontalAdvance(title) + 14));
    }
}
