#include "gridutils.h"
#include "../db/datasetmodel.h"

#include <QHeaderView>
#include <QTableView>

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
