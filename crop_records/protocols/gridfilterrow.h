// A row of search boxes over a grouping grid, one under each column's title: what is typed
// narrows the grid's rows at once, a text column to the values that begin with it (anywhere in
// them when it begins with "%"), a number column to that number.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class QLineEdit;
class TDataSet;
class TGroupingGridView;

class TGridFilterRow final : public QWidget {
    Q_OBJECT
public:
    // Goes in the grid, between its group box and its rows.
    explicit TGridFilterRow(TGroupingGridView& grid);

    // The boxes of the grid's columns, made anew; a check column gets none.
    void rebuild();
    // The box under the column of this field; null when there is none.
    QLineEdit* editOf(const QString& fieldName) const;
    // The filter the boxes make on the grid's rows, as a dataset filter text.
    QString filterText() const;
    // Puts the boxes' filter on the grid's rows (again, after they were read anew).
    void apply();
    // Takes the boxes' filter off the rows it was put on, the boxes kept.
    void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    TGroupingGridView& m_grid;
    struct Box {
        QString fieldName;
        bool text = true;
        int column = 0;
        QLineEdit* edit = nullptr;
    };
    std::vector<Box> m_boxes;
    QPointer<TDataSet> m_filtered;   // the rows the filter was put on
};
