/*
 * Paints one strip of cells under a grid, each cell below its column, without being part of the
 * view. It keeps no texts: a paint asks m_textAt and m_lineColour again, and the signals wired in
 * the constructor only ask for a repaint. Sums that change without one of those signals need an
 * update() from whoever changed them.
 */
#include "gridfooter.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

TGridFooter::TGridFooter(QAbstractItemView& view, QHeaderView& header, std::function<QString(int)> textAt,
                         std::function<QColor()> lineColour, QWidget* parent)
    : QWidget(parent), m_view(&view), m_header(&header), m_textAt(std::move(textAt)),
      m_lineColour(std::move(lineColour))
{
    setFixedHeight(22);
    const auto repaint = [this] { update(); };
    connect(&header, &QHeaderView::sectionResized, this, repaint);
    connect(&header, &QHeaderView::sectionMoved, this, repaint);
    connect(&header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view.horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    // Only the model set at this moment is watched, so the view must have its model before the
    // footer is made.
    if (QAbstractItemModel* model = view.model())
        connect(model, &QAbstractItemModel::dataChanged, this, repaint);
}

QColor TGridFooter::background()
{
    return QColor(242, 242, 242);
}

void TGridFooter::paintEvent(QPaintEvent*)
{
    if (!m_view || !m_header)
        return;
    QPainter p(this);
    p.fillRect(rect(), background());
    const QColor configured = m_lineColour ? m_lineColour() : QColor();
    const QColor lines = configured.isValid() ? configured : palette().mid().color();
    p.setPen(lines);
    p.drawLine(0, 0, width(), 0);
    // The cells stand where the columns stand in the view's viewport, whatever lies between.
    const QWidget* top = window();
    // Both positions are taken in the window, so only their difference counts: a viewport at 41
    // and a footer at 30 give 11.
    const int viewportX = m_view->viewport()->mapTo(top, QPoint(0, 0)).x() - mapTo(top, QPoint(0, 0)).x();
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    for (int column = 0; column < m_header->count(); ++column) {
        if (m_header->isSectionHidden(column))
            continue;
        const QString text = m_textAt(column);
        if (text.isEmpty())
            continue;
        const QRect cell(viewportX + m_header->sectionViewportPosition(column), 0, m_header->sectionSize(column),
                         height());
        p.setPen(lines);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's size, hence the
        // -1 at the right and the bottom.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(palette().text().color());
        // Sums and times read from the left in every language (".5" too), at the cells' trailing side.
        const int alignment = int(Qt::AlignVCenter) | int(QStyle::visualAlignment(layoutDirection(), Qt::AlignTrailing));
        p.setLayoutDirection(Qt::LeftToRight);
        p.drawText(cell.adjusted(3, 0, -3, 0), alignment, text);
        p.setLayoutDirection(layoutDirection());
    }
}
