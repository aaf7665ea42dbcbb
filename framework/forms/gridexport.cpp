/*
 * Writes grids and data sets to one-sheet xlsx files through libxlsxwriter. Each export fetches
 * all remaining rows first, then opens a TXlsxSheet, writes the captions, adds rows from top to
 * bottom and closes the sheet. The field list and the caption list run in parallel, and a position
 * in them is the sheet column. ExportGridAsked puts a save dialog in front of the grouped export
 * and opens the finished file. Failures to create or write the file come out as TDbError.
 */
#include "gridexport.h"
#include "groupinggrid.h"

#include "../db/dataset.h"
#include "../db/datasetmodel.h"
#include "../db/dberror.h"
#include "../ui/gridutils.h"
#include "../ui/opener.h"
#include "../ui/questions.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QUrl>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <vector>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {
// One sheet of captions over rows, closed (and so written) by close().
class TXlsxSheet {
public:
    TXlsxSheet(const QString& fileName, bool rightToLeft) : m_fileName(fileName)
    {
        const QByteArray path = QFile::encodeName(fileName);
        m_book = workbook_new(path.constData());
        // Throwing here leaves nothing to free: the destructor does not run for a half-built
        // object, and no book exists.
        if (!m_book)
            throw TDbError(u"Cannot create file \"%1\""_s.arg(QDir::toNativeSeparators(fileName)));
        m_sheet = workbook_add_worksheet(m_book, "Sheet 1");
        if (rightToLeft)
            worksheet_right_to_left(m_sheet);
        worksheet_set_footer(m_sheet, "&CPage &P of &N");
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        m_caption = workbook_add_format(m_book);
        format_set_bold(m_caption);
        format_set_align(m_caption, LXW_ALIGN_CENTER);
    }
    ~TXlsxSheet()
    {
        if (m_book)
            workbook_close(m_book);   // an export that failed half-way still frees the book
    }

    void captions(const TSpreadsheetExport& exporter)
    {
        // An entry reads "field=caption", and everything after the first equals sign is taken, so
        // "Net=A=B" shows "A=B". An entry without the sign gives an empty caption.
        for (int i = 0; i < exporter.captions.size(); ++i)
            text(i, exporter.captions[i].section(u'=', 1), m_caption);
        ++m_row;
    }
    // A data row: each field's value at the stored row, typed.
    void values(const std::vector<const TField*>& fields, int storedRow)
    {
        for (size_t c = 0; c < fields.size(); ++c) {
            const TField& f = *fields[c];
            const QVariant value = f.valueAtRow(storedRow);
            // A null leaves its cell empty, and the column index still moves on, so later values
            // stay under their captions.
            if (value.isNull() || !value.isValid())
                continue;
            const auto col = lxw_col_t(c);
            // Booleans and numbers keep their type, so the spreadsheet can calculate with them.
            // Other types go out as their display text.
            if (f.dataType() == ftBoolean)
                worksheet_write_boolean(m_sheet, m_row, col, value.toBool(), nullptr);
            else if (isIntegerType(f.dataType()) || isFloatType(f.dataType()))
                worksheet_write_number(m_sheet, m_row, col, value.toDouble(), nullptr);
            else
                worksheet_write_string(m_sheet, m_row, col, TField::displayTextOf(value, f.dataType()).toUtf8().constData(),
                                       nullptr);
        }
        ++m_row;
    }
    // A row of texts (a group's caption, sums), bold.
    void texts(const QStringList& cells)
    {
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty())
                text(c, cells[c], m_bold);
        ++m_row;
    }
    void close()
    {
        const lxw_error error = workbook_close(m_book);
        // workbook_close frees the book even when it fails. Cleared before the throw, the pointer
        // keeps the destructor from closing it a second time.
        m_book = nullptr;
        if (error != LXW_NO_ERROR)
            throw TDbError(u"Cannot write file \"%1\". %2"_s.arg(QDir::toNativeSeparators(m_fileName),
                                                                QString::fromUtf8(lxw_strerror(error))));
    }

private:
    void text(int column, const QString& value, lxw_format* format)
    {
        worksheet_write_string(m_sheet, m_row, lxw_col_t(column), value.toUtf8().constData(), format);
    }

    QString m_fileName;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    lxw_format* m_caption = nullptr;
    // The next row to write. Each row method moves it on by one, even when it wrote no cell.
    lxw_row_t m_row = 0;
};

// The pointers refer to fields of the data set, which must outlive the list. Their order is that
// of the exported names, which ties each field to its caption.
std::vector<const TField*> exportedFields(TDataSet& dataSet, const TSpreadsheetExport& exporter)
{
    std::vector<const TField*> fields;
    for (const QString& name : exporter.exportedFields)
        fields.push_back(&dataSet.FieldByName(name));
    return fields;
}
} // namespace

void ExportGridToXlsx(const QTableView& view, TDataSet& dataSet, const QString& fileName, bool rightToLeft)
{
    dataSet.fetchAll();   // the grid shows the rows read so far; the file holds the whole list
    TSpreadsheetExport exporter;
    FillExportFieldsFromGridView(view, exporter);
    TXlsxSheet sheet(fileName, rightToLeft);
    sheet.captions(exporter);
    const std::vector<const TField*> fields = exportedFields(dataSet, exporter);
    // Counted after fetchAll, so late rows are included. A view without a model yields a sheet of
    // captions only.
    const int rows = view.model() ? view.model()->rowCount() : 0;
    // Hidden rows leave no gap, as the sheet counts its own rows. storeRowAt turns the view's row
    // into the stored one that values expects.
    for (int row = 0; row < rows; ++row)
        if (!view.isRowHidden(row))
            sheet.values(fields, dataSet.storeRowAt(row));
    sheet.close();
}

void ExportGridToXlsx(const TGroupingGridView& grid, const QString& fileName, bool rightToLeft)
{
    TDataSet* dataSet = grid.dataSet();
    if (!dataSet)
        return;
    dataSet->fetchAll();   // every row in its group, not only those read so far
    const TGroupingModel& model = *grid.model();
    const QHeaderView& header = *grid.header();
    TSpreadsheetExport exporter;
    QList<int> columns;   // the visible ones, in the user's order
    // Walks positions on screen and asks for the column behind each: if the user dragged column 2
    // to the front, position 0 gives 2. Hidden columns and those without a field are dropped from
    // all three lists together.
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        const TField* f = model.fieldAt(column);
        if (header.isSectionHidden(column) || !f)
            continue;
        columns << column;
        exporter.exportedFields << f->fieldName();
        exporter.captions << f->fieldName() + u'=' + model.headerData(column, Qt::Horizontal).toString();
    }
    TXlsxSheet sheet(fileName, rightToLeft);
    sheet.captions(exporter);
    const std::vector<const TField*> fields = exportedFields(*dataSet, exporter);
    const auto cellsOf = [&](const QModelIndex& parent, int row) {
        QStringList cells;
        for (int column : columns)
            cells << model.index(row, column, parent).data().toString();
        return cells;
    };
    // Visits the tree depth first, so a group's caption comes before its content and nested groups
    // sit inside their parent's rows. It asks the model and not the view, so collapsed groups are
    // written in full. The std::function type lets the lambda call itself.
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < model.rowCount(parent); ++r) {
            const QModelIndex at = model.index(r, 0, parent);
            switch (model.kindOf(at)) {
            case TGroupingModel::GroupRow:
                sheet.texts({model.groupCaption(at)});
                walk(at);
                break;
            case TGroupingModel::GroupFooterRow:
                sheet.texts(cellsOf(parent, r));
                break;
            case TGroupingModel::DataRow:
                // Two translations are needed: from the tree position to the view row, then to the
                // stored row.
                sheet.values(fields, dataSet->storeRowAt(model.viewRowOf(at)));
                break;
            }
        }
    };
    walk({});
    const auto& summaries = model.summaries();
    // The closing row of totals is written only if at least one summary is marked for the footer.
    if (std::any_of(summaries.begin(), summaries.end(), [](const TGridSummary& s) { return s.footer; })) {
        QStringList totals;
        for (int column : columns)
            totals << model.footerText(column);
        sheet.texts(totals);
    }
    // Closed explicitly because a write error is reported only here; the destructor ignores the
    // result.
    sheet.close();
}

// The caller chooses the columns: the names and captions in exporter must match one for one, as
// both are placed by position.
void ExportDataSetToXlsx(TDataSet& dataSet, const TSpreadsheetExport& exporter, const QString& fileName,
                         bool rightToLeft)
{
    dataSet.fetchAll();
    TXlsxSheet sheet(fileName, rightToLeft);
    sheet.captions(exporter);
    const std::vector<const TField*> fields = exportedFields(dataSet, exporter);
    for (int row = 0; row < dataSet.RecordCount(); ++row)
        sheet.values(fields, dataSet.storeRowAt(row));
    sheet.close();
}

QFileDialog* MakeExportDialog(QWidget* parent, const QString& objectName)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontUseNativeDialog);   // answerable through the seam
    // The exporter writes the newer spreadsheet format, so the dialog proposes its extension.
    dialog->setDefaultSuffix(u"xlsx"_s);
    // Together with the suffix above, a name typed without an extension, such as "list", is saved
    // as "list.xlsx".
    dialog->setNameFilter(u"Excel files (*.xlsx)"_s);
    return dialog;
}

// Returns the chosen file name, or an empty string when the user cancels or no file is selected.
QString ExportGridAsked(const TGroupingGridView& grid, QFileDialog& dialog, const QString& name, bool rightToLeft)
{
    dialog.selectFile(name);
    if (questions().execDialog(dialog) != QDialog::Accepted)
        return {};
    const QString fileName = dialog.selectedFiles().value(0);
    if (fileName.isEmpty())
        return {};
    // Must finish before the file is opened, since the sheet reaches the disk only on closing. If
    // it throws, nothing is opened.
    ExportGridToXlsx(grid, fileName, rightToLeft);
    opener().openUrl(QUrl::fromLocalFile(fileName));
    return fileName;
}
