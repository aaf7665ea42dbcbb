// The row under a grid that shows a text below some of its columns (their sums), kept under
// its columns as they are moved, resized, hidden and scrolled.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractItemView;
class QHeaderView;

class TGridFooter final : public QWidget {
public:
    // `textAt` gives the text under a column (by the model's column), empty for none;
    // `lineColour` the colour of the cells' lines, the palette's when invalid.
    TGridFooter(QAbstractItemView& view, QHeaderView& header, std::function<QString(int column)> textAt,
                std::function<QColor()> lineColour, QWidget* parent);

    // The background of the footer's row.
    static QColor background();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QAbstractItemView> m_view;
    QPointer<QHeaderView> m_header;
    std::function<QString(int)> m_textAt;
    std::function<QColor()> m_lineColour;
};
