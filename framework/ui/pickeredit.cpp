/*
 * Turns Enter, a double click or a click on a label into a call that opens a picker, by an event
 * filter put on the edit, its viewport and its label. An event is first matched by opens, then
 * checked against the offered callback, and only then run and consumed.
 */
#include "pickeredit.h"

#include "questions.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {
class TPickerOpener final : public QObject {
public:
    TPickerOpener(QWidget& edit, std::function<void()> open, QWidget* label, std::function<bool()> offered)
        : QObject(&edit), m_edit(&edit), m_label(label), m_open(std::move(open)), m_offered(std::move(offered))
    {
        edit.installEventFilter(this);
        if (auto* view = qobject_cast<QAbstractScrollArea*>(&edit))
            view->viewport()->installEventFilter(this);
        if (label)
            label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!opens(watched, *event) || (m_offered && !m_offered()))
            return false;
        // Guarded, because an exception must not escape from an event handler into Qt's event
        // loop.
        runGuarded(m_open);
        return true;
    }

private:
    bool opens(QObject* watched, const QEvent& event) const
    {
        // Decided first and for good: a double click on the label never reaches the test below.
        if (m_label && watched == m_label.data())
            return event.type() == QEvent::MouseButtonRelease;
        if (event.type() == QEvent::MouseButtonDblClick)
            return true;
        if (event.type() != QEvent::KeyPress || watched != m_edit.data())
            return false;
        const int key = static_cast<const QKeyEvent&>(event).key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }

    QPointer<QWidget> m_edit;
    // A guarded pointer, as the label may be destroyed before the edit that owns this filter.
    QPointer<QWidget> m_label;
    std::function<void()> m_open;
    std::function<bool()> m_offered;
};
} // namespace

void OpenPickerOnEnter(QWidget& edit, std::function<void()> open, QWidget* label, std::function<bool()> offered)
{
    new TPickerOpener(edit, std::move(open), label, std::move(offered));
}
