// A table model over a dataset for the grids: one row per record in the dataset's order, one
// column per visible field. It follows the dataset's current record and state; edits go
// through the dataset, so its events and checks run as they would from code.
#pragma once

#include "dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <functional>

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(TDataSet* dataSet = nullptr, QObject* parent = nullptr);

    TDataSet* dataSet() const { return m_dataSet; }
    void setDataSet(TDataSet* dataSet);
    // The fields shown, by name; empty shows every visible field.
    void setColumns(const QStringList& fieldNames);
    TField* fieldAt(int column) const;
    // A row's background by its stored row; an invalid colour keeps the view's.
    void setRowColor(std::function<QColor(int storeRow)> color);
    int columnOf(const QString& fieldName) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The dataset's cursor moved: a view selects this row.
    void currentRowChanged(int row);

private:
    void rebuildColumns();
    void reset();

    QPointer<TDataSet> m_dataSet;
    QStringList m_columnNames;
    std::function<QColor(int)> m_rowColor;
    std::vector<int> m_fieldIndexes;
    // The dataset has already changed when it signals; the model's count moves inside the
    // begin/end pair so views see a consistent sequence.
    int m_rows = 0;
};
