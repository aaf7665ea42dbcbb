/*
 * Shows a dataset to Qt views as a table whose rows are places in the dataset's current order and
 * whose columns are indexes of its fields. The dataset's signals drive it: m_rows holds the row
 * count the views have been told of, and it changes only between a begin and end call. Reading
 * goes through the stored row behind a place and leaves the cursor alone. Writing moves the cursor
 * to the row and puts the dataset into edit first.
 */
#include "datasetmodel.h"
#include "dberror.h"
#include "../ui/questions.h"

using namespace Qt::StringLiterals;

TDataSetModel::TDataSetModel(TDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent)
{
    setDataSet(dataSet);
}

void TDataSetModel::setDataSet(TDataSet* dataSet)
{
    beginResetModel();
    // Without this the previous dataset's signals would go on changing m_rows for rows the views
    // no longer show.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet) {
        connect(m_dataSet, &TDataSet::datasetReset, this, &TDataSetModel::reset);
        connect(m_dataSet, &TDataSet::rowChanged, this, [this](int row) {
            if (row >= 0 && row < rowCount())
                Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
        // The count moves between begin and end, so the views still see the old count while they
        // prepare for the new row.
        connect(m_dataSet, &TDataSet::rowInserted, this, [this](int row) {
            beginInsertRows({}, row, row);
            ++m_rows;
            endInsertRows();
        });
        connect(m_dataSet, &TDataSet::rowRemoved, this, [this](int row) {
            beginRemoveRows({}, row, row);
            --m_rows;
            endRemoveRows();
        });
        // Rows read on after the open: added at the end, so the view keeps its current row.
        connect(m_dataSet, &TDataSet::rowsAppended, this, [this](int first, int last) {
            // A batch must join exactly where the announced rows end. With m_rows at 50, rows 50
            // to 149 are added and m_rows becomes 150; a batch starting at 60 would leave a gap,
            // so everything is read again.
            if (first != m_rows || last < first)
                return reset();
            beginInsertRows({}, first, last);
            m_rows = last + 1;
            endInsertRows();
        });
        // A failed read puts a mark in the last row's header, which has to be painted again to
        // show it.
        connect(m_dataSet, &TDataSet::fetchFinished, this, [this] {
            if (m_rows > 0 && m_dataSet->isIncomplete())
                Q_EMIT headerDataChanged(Qt::Vertical, m_rows - 1, m_rows - 1);
        });
        connect(m_dataSet, &TDataSet::currentChanged, this, &TDataSetModel::currentRowChanged);
        connect(m_dataSet, &TDataSet::stateChanged, this, [this] {
            if (m_rows > 0)
                Q_EMIT headerDataChanged(Qt::Vertical, 0, m_rows - 1);
        });
    }
    rebuildColumns();
    // loadedCount leaves a list that is still arriving alone; RecordCount would read all the rest
    // before the view could paint.
    m_rows = m_dataSet && m_dataSet->Active() ? m_dataSet->loadedCount() : 0;
    endResetModel();
}

// The function gets the stored row, not the place in the view, so a colour follows its record
// through a sort or filter.
void TDataSetModel::setRowColor(std::function<QColor(int)> color)
{
    m_rowColor = std::move(color);
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void TDataSetModel::setColumns(const QStringList& fieldNames)
{
    beginResetModel();
    m_columnNames = fieldNames;
    rebuildColumns();
    endResetModel();
}

// Named columns keep the order of the list, even for fields that are not visible, and unknown
// names are skipped. Without names, the visible fields appear in dataset order. Call it within a
// model reset, since the column count can change.
void TDataSetModel::rebuildColumns()
{
    m_fieldIndexes.clear();
    if (!m_dataSet)
        return;
    if (m_columnNames.isEmpty()) {
        for (int i = 0; i < m_dataSet->fieldCount(); ++i)
            if (m_dataSet->field(i).visible())
                m_fieldIndexes.push_back(i);
        return;
    }
    for (const QString& name : m_columnNames)
        if (TField* f = m_dataSet->FindField(name))
            m_fieldIndexes.push_back(f->index());
}

// Opening can replace the fields made from a command's columns, so the stored field indexes are
// renewed along with the row count.
void TDataSetModel::reset()
{
    beginResetModel();
    rebuildColumns();
    m_rows = m_dataSet && m_dataSet->Active() ? m_dataSet->loadedCount() : 0;
    endResetModel();
}

TField* TDataSetModel::fieldAt(int column) const
{
    if (!m_dataSet || column < 0 || column >= int(m_fieldIndexes.size()))
        return nullptr;
    return &m_dataSet->field(m_fieldIndexes[size_t(column)]);
}

int TDataSetModel::columnOf(const QString& fieldName) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (fieldAt(c)->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataSet)
        return 0;
    return m_rows;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fieldIndexes.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    TField* f = fieldAt(index.column());
    // Checked against both counts: m_rows is what the views know, loadedCount what the dataset
    // holds now, and storeRowAt does no range check.
    if (!f || index.row() >= rowCount() || index.row() >= m_dataSet->loadedCount())
        return {};
    const int row = m_dataSet->storeRowAt(index.row());
    const bool isBool = f->dataType() == ftBoolean;
    switch (role) {
    case Qt::DisplayRole:
        // Booleans show only a check box, so they give no text.
        if (isBool)
            return {};
        return f->formatValue(f->valueAtRow(row));
    case Qt::EditRole:
        return f->valueAtRow(row);
    case Qt::CheckStateRole:
        if (!isBool)
            return {};
        return f->valueAtRow(row).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // An alignment set on the field wins; zero leaves the choice to the data type.
        if (f->alignment())
            return int(f->alignment());
        if (isIntegerType(f->dataType()) || isFloatType(f->dataType()))
            return int(Qt::AlignTrailing | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
        if (m_rowColor)
            if (const QColor color = m_rowColor(row); color.isValid())
                return color;
        return {};
    default:
        return {};
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        TField* f = fieldAt(section);
        return f ? f->displayLabel() : QVariant();
    }
    // The current record's row header shows the dataset's state, as a grid indicator does.
    if (m_dataSet && section == m_dataSet->currentIndex()) {
        // The current record's mark comes before the incomplete mark when both fall on the last
        // row.
        switch (m_dataSet->State()) {
        case dsEdit: return u"I"_s;
        case dsInsert: return u"*"_s;
        default: return u"\u25B6"_s;
        }
    }
    // Reading the rows failed after this one: the list goes on beyond what it shows.
    if (m_dataSet && section == m_rows - 1 && m_dataSet->isIncomplete())
        return u"\u2026"_s;
    return {};
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    TField* f = fieldAt(index.column());
    if (!f)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool editable = !f->readOnly() && (f->fieldKind() != fkCalculated || f->editableCalculated())
        && m_dataSet->LockType() != ltReadOnly;
    // A boolean is toggled by its check box and opens no editor.
    if (editable)
        flags |= f->dataType() == ftBoolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TField* f = fieldAt(index.column());
    if (!f || (role != Qt::EditRole && role != Qt::CheckStateRole))
        return false;
    // Qt calls this from its event handlers: errors stop here and are shown.
    return runGuarded([&] {
        // Fields write to the current record, so the cursor moves first. Record numbers start at
        // 1: view row 4 is record 5.
        if (m_dataSet->currentIndex() != index.row())
            m_dataSet->setRecNo(index.row() + 1);
        // A row already being edited or inserted keeps its state, so several cells can be filled
        // before one post.
        if (m_dataSet->State() == dsBrowse)
            m_dataSet->Edit();
        // Emptied text becomes null for a number or date, while a text field keeps the empty
        // string.
        if (role == Qt::CheckStateRole)
            f->setValue(value.toInt() == Qt::Checked);
        else
            f->setValue(value.isValid() && value.toString().isEmpty() && !isTextType(f->dataType())
                            ? QVariant() : value);
    });
}
