/*
 * Shows a small frameless window with a turning ring of dots during a wait, and sets the wait
 * cursor for the length of a scope. startWait creates the window when there is none and paints it
 * at once, and a timer advances the ring whenever the event loop runs. stopWait stops the timer
 * and hides the window, which stays for the next wait.
 */
#include "waitfrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Turns null by itself if a parent destroys the window, and the next startWait then creates
// another.
QPointer<TWaitFrm> WaitFrm;

namespace {
// A ring of dots turning, in place of the system's folder-search animation.
class Spinner final : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent)
    {
        setObjectName(u"Animate1"_s);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        setMinimumSize(120, 60);
    }
    int frame = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        const int dots = 12;
        for (int i = 0; i < dots; ++i) {
            QColor c(60, 110, 180);
            // At frame 0 the dots go from alpha 0.15 for dot 0 to about 0.93 for dot 11. At frame
            // 1 dot 10 is the brightest, so the light moves back by one dot a frame.
            c.setAlphaF(0.15 + 0.85 * double((i + frame) % dots) / dots);
            painter.setBrush(c);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(0, -18), 3.5, 3.5);
            // Each dot is drawn at the same point, and the canvas turns 30 degrees between them.
            painter.rotate(360.0 / dots);
        }
    }
};
} // namespace

TWaitFrm::TWaitFrm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), m_animate(new Spinner(this)),
      m_timer(new QTimer(this))
{
    setObjectName(u"WaitFrm"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_animate);
    resize(160, 80);
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        auto* spinner = static_cast<Spinner*>(m_animate);
        // The 12 must match the number of dots in paintEvent. At 80 ms a frame, a full turn takes
        // 960 ms.
        spinner->frame = (spinner->frame + 1) % 12;
        spinner->update();
    });
}

bool TWaitFrm::animating() const
{
    return m_timer->isActive();
}

void TWaitFrm::closeEvent(QCloseEvent* event)
{
    // Kept for the next open: hidden, not freed.
    event->ignore();
    hide();
}

void TWaitFrm::startWait(QObject* owner)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;   // no screens in a console run
    if (!WaitFrm) {
        QWidget* parent = nullptr;
        // When the owner has a parent that is not a widget, the cast gives null and the window
        // stands without a parent.
        if (owner)
            parent = qobject_cast<QWidget*>(owner->parent() ? owner->parent() : owner);
        WaitFrm = new TWaitFrm(parent);
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        WaitFrm->move(screen->geometry().center() - WaitFrm->rect().center());
    WaitFrm->m_timer->start();
    WaitFrm->show();
    WaitFrm->repaint();
}

void TWaitFrm::stopWait()
{
    if (!WaitFrm)
        return;
    WaitFrm->m_timer->stop();
    WaitFrm->hide();
}

TBusyCursor::TBusyCursor()
{
    // Qt keeps override cursors on a stack, so scopes may nest as long as each one restores its
    // own.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor()
{
    QApplication::restoreOverrideCursor();
}
