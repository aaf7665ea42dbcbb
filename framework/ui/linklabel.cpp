/*
 * Makes an ordinary QLabel act as a link. LinkLabel sets the look and, when it is given a click,
 * attaches an event filter that runs it when the left button is released.
 */
#include "linklabel.h"

#include "questions.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
// A child of the label it watches, so the label deletes it together with the stored click.
class TLinkClick final : public QObject {
public:
    TLinkClick(QLabel& label, std::function<void()> click) : QObject(&label), m_click(std::move(click))
    {
        label.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A disabled label still shows its filters the mouse: it must not act then.
        if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton
            || !static_cast<QWidget*>(watched)->isEnabled())
            return false;
        runGuarded(m_click);
        // The release ends here and does not reach the label's own handling; events refused above
        // go on as usual.
        return true;
    }

private:
    std::function<void()> m_click;
};
} // namespace

QLabel* LinkLabel(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                  std::function<void()> click)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    QFont underlined = label->font();
    underlined.setUnderline(true);
    label->setFont(underlined);
    // A disabled link greys out as any text does.
    QPalette colours = label->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::WindowText, colours.color(group, QPalette::Link));
    label->setPalette(colours);
    if (!hint.isEmpty())
        label->setToolTip(hint);
    // Without a click no filter is attached, and the label only looks like a link.
    if (click)
        new TLinkClick(*label, std::move(click));
    return label;
}
