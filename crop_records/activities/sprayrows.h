// The spray grid of the activity editor as the grower sees it: doses in their display masks, a
// total amount of 0 in red, the material column chosen from its list only, and numbers typed as
// text so a wrong one is refused with the conversion message and changes nothing.
#pragma once

#include "framework/db/datasetmodel.h"
#include "framework/utils/textutils.h"   // FormatN, the "%w.dn" number format

#include <QStyledItemDelegate>

class TSprayRowsModel final : public TDataSetModel {
    Q_OBJECT
public:
    using TDataSetModel::TDataSetModel;

    // The display mask of a float field ("#,###.#"); none shows the number as it is.
    static QString displayMask(const QString& fieldName);
    // DBGrid1GetCellParams: the colour a cell's text takes, none for the usual one.
    static QVariant DBGrid1GetCellParams(const TField& field, const QVariant& value);
    // In a left-to-right language every column reads from the left.
    void setLeftAligned(bool on) { m_leftAligned = on; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool m_leftAligned = false;
};

// A cell typed in a line edit; numbers are read with "." and a wrong one is shown as
// "'%s' is not a valid floating point value" before anything is written.
class TSprayCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
