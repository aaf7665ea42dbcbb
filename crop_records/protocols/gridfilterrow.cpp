/*
 * A row of edit boxes above a grid's columns that filters the grid's data set as the user types.
 * rebuild makes the boxes from the grid's model, and each change of text runs apply, which takes
 * the condition from filterText and sets it on the data set. m_filtered remembers which data set
 * carries the filter, so release can take it off even after the grid has moved to another one.
 * place keeps the boxes aligned with the header. Each box stores its column number, so rebuild
 * must run again when the model's columns change.
 */
#include "gridfilterrow.h"

#include "framework/db/dataset.h"
#include "framework/forms/groupinggrid.h"
#include "framework/ui/questions.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TGridFilterRow::TGridFilterRow(TGroupingGridView& grid) : QWidget(&grid), m_grid(grid)
{
    setObjectName(u"FilterRow"_s);
    setFixedHeight(26);
    // Inserting at the view's own index puts the row directly above it.
    if (auto* column = qobject_cast<QVBoxLayout*>(grid.layout()))
        column->insertWidget(column->indexOf(grid.view()), this);
    QHeaderView* header = grid.header();
    // Width, order, header geometry and scrolling can each shift a column on screen, so each of
    // them places the boxes again.
    connect(header, &QHeaderView::sectionResized, this, &TGridFilterRow::place);
    connect(header, &QHeaderView::sectionMoved, this, &TGridFilterRow::place);
    connect(header, &QHeaderView::geometriesChanged, this, &TGridFilterRow::place);
    connect(grid.view()->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TGridFilterRow::place);
    grid.view()->installEventFilter(this);
}

void TGridFilterRow::rebuild()
{
    // Deleting a box emits no textChanged, so a filter already on the data set stays until the
    // next apply() or release().
    for (Box& box : m_boxes)
        delete box.edit;
    m_boxes.clear();
    TGroupingModel& model = *m_grid.model();
    for (int column = 0; column < model.columnCount(); ++column) {
        const TField* field = model.fieldAt(column);
        if (!field)
            continue;
        // A check column gets no box.
        const bool text = isTextType(field->dataType());
        if (!text && !isFloatType(field->dataType()) && !isIntegerType(field->dataType()))
            continue;
        Box box{field->fieldName(), text, column, new QLineEdit(this)};
        box.edit->setObjectName(u"Filter_"_s + box.fieldName);
        box.edit->setToolTip(toolTip());
        box.edit->setClearButtonEnabled(true);
        connect(box.edit, &QLineEdit::textChanged, this, [this] { runGuarded([this] { apply(); }); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        box.edit->show();
        m_boxes.push_back(box);
    }
    place();
}

QLineEdit* TGridFilterRow::editOf(const QString& fieldName) const
{
    for (const Box& box : m_boxes)
        if (box.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return box.edit;
    return nullptr;
}

QString TGridFilterRow::filterText() const
{
    QStringList conditions;
    for (const Box& box : m_boxes) {
        const QString typed = box.edit->text().trimmed();
        if (typed.isEmpty())
            continue;
        // Typing app in a column Name gives Name LIKE 'app*', and %app gives Name LIKE '*app*'.
        // Quotes are doubled, so O'Neil becomes O''Neil and does not end the literal early.
        if (box.text) {
            QString pattern = typed;
            pattern.replace(u'\'', u"''"_s);
            // "%" at the start searches the whole text; otherwise the value begins with it.
            conditions << u"%1 LIKE '%2*'"_s.arg(box.fieldName, pattern.startsWith(u'%') ? u'*' + pattern.mid(1) : pattern);
        } else {
            // Numbers are read with a decimal point in every language, and 2.50 gives "= 2.5".
            // Text that is not a number, such as a lone minus sign while typing, adds no
            // condition, so the column does not filter yet.
            bool number = false;
            const double value = QLocale::c().toDouble(typed, &number);
            if (number)
                conditions << u"%1 = %2"_s.arg(box.fieldName, QString::number(value, 'g', 15));
        }
    }
    return conditions.join(u" AND "_s);
}

void TGridFilterRow::apply()
{
    TDataSet* rows = m_grid.dataSet();
    // The grid may have been given another data set since the last call; the earlier one is freed
    // of this row's filter first.
    if (m_filtered && m_filtered != rows)
        release();
    if (!rows || !rows->Active())
        return;
    const QString filter = filterText();
    // The text is replaced while filtering is off, and filtering comes back only when there is a
    // condition.
    rows->setFiltered(false);
    rows->setFilter(filter);
    rows->setFiltered(!filter.isEmpty());
    m_filtered = filter.isEmpty() ? nullptr : rows;
}

void TGridFilterRow::release()
{
    if (!m_filtered)
        return;
    // The boxes keep their text, so the next apply() builds the same condition again.
    m_filtered->setFiltered(false);
    m_filtered->setFilter(QString());
    m_filtered = nullptr;
}

bool TGridFilterRow::eventFilter(QObject* watched, QEvent* event)
{
    // These events can move the columns without a header signal. The event is only watched and
    // goes on to the view.
    if (watched == m_grid.view() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        place();
    return QWidget::eventFilter(watched, event);
}

// Each box stands under its column's title, as wide as the column.
void TGridFilterRow::place()
{
    const QHeaderView* header = m_grid.header();
    // Header positions count from the viewport, boxes from this row. With the viewport at 12 in
    // the grid and this row at 4, the offset is 8, and a column at 100 gets its box at 108.
    const int viewportX = m_grid.view()->viewport()->mapTo(&m_grid, QPoint(0, 0)).x() - x();
    for (const Box& box : m_boxes) {
        const bool hidden = header->isSectionHidden(box.column);
        box.edit->setVisible(!hidden);
        if (!hidden)
            box.edit->setGeometry(viewportX + header->sectionViewportPosition(box.column), 1,
                                  header->sectionSize(box.column), height() - 2);
    }
}
