#include "gridexport.h"

#include "../db/dataset.h"
#include "../db/dberror.h"
#include "../ui/gridutils.h"

#include <QDir>
#include <QFile>
#include <QTableView>

#include <vector>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

void ExportGridToXlsx(const QTableView& view, TDataSet& dataSet, const QString& fileName, bool rightToLeft)
{
    dataSet.fetchAll();   // the grid shows the rows read so far; the file holds the whole list
    TSpreadsheetExport exporter;
    FillExportFieldsFromGridView(view, exporter);
    const QByteArray path = QFile::encodeName(fileName);

    lxw_workbook* book = workbook_new(path.constData());
    if (!book)
        throw TDbError(u"Cannot create file \"%1\""_s.arg(QDir::toNativeSeparators(fileName)));
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet 1");
    if (rightToLeft)
        worksheet_right_to_left(sheet);
    worksheet_set_footer(sheet, "&CPage &P of &N");
    lxw_format* caption = workbook_add_format(book);
    format_set_bold(caption);
    format_set_align(caption, LXW_ALIGN_CENTER);

    std::vector<const TField*> fields;
    for (int i = 0; i < exporter.exportedFields.size(); ++i) {
        fields.push_back(&dataSet.FieldByName(exporter.exportedFields[i]));
        const QString title = exporter.captions[i].section(u'=', 1);
        worksheet_write_string(sheet, 0, lxw_col_t(i), title.toUtf8().constData(), caption);
    }
    lxw_row_t out = 1;
    const int rows = view.model() ? view.model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        if (view.isRowHidden(row))
            continue;
        const int stored = dataSet.storeRowAt(row);
        for (size_t c = 0; c < fields.size(); ++c) {
            const TField& f = *fields[c];
            const QVariant value = f.valueAtRow(stored);
            if (value.isNull() || !value.isValid())
                continue;
            const auto col = lxw_col_t(c);
            if (f.dataType() == ftBoolean)
                worksheet_write_boolean(sheet, out, col, value.toBool(), nullptr);
            else if (isIntegerType(f.dataType()) || isFloatType(f.dataType()))
                worksheet_write_number(sheet, out, col, value.toDouble(), nullptr);
            else
                worksheet_write_string(sheet, out, col,
                                       TField::displayTextOf(value, f.dataType()).toUtf8().constData(), nullptr);
        }
        ++out;
    }
    if (const lxw_error error = workbook_close(book); error != LXW_NO_ERROR)
        throw TDbError(u"Cannot write file \"%1\". %2"_s.arg(QDir::toNativeSeparators(fileName),
                                                            QString::fromUtf8(lxw_strerror(error))));
}
