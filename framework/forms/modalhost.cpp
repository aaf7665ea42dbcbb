#include "modalhost.h"

#include "tvbasicfrm.h"
#include "../ui/questions.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QVBoxLayout>

TModalHost::TModalHost(TTVBasicFrm& form, QWidget* parent) : QDialog(parent), m_form(&form)
{
}

void TModalHost::reject()
{
    done(mrCancel);
}

bool TModalHost::runCloseHandlers()
{
    if (!m_form)
        return true;
    m_closing = true;
    QCloseEvent close;
    QCoreApplication::sendEvent(m_form, &close);
    m_closing = false;
    m_closed = close.isAccepted();
    return m_closed;
}

void TModalHost::done(int result)
{
    if (m_closing)
        return;   // a close handler that closes again: the first close decides
    if (!m_closed && !runCloseHandlers())
        return;   // kept open (a refused post, a handler's "stay")
    QDialog::done(result);
}

bool TModalHost::eventFilter(QObject* watched, QEvent* event)
{
    // The screen closing itself (its close button, Esc in its grid) ends the showing: the
    // dialog must not stay behind empty, nor the screen be freed inside it.
    if (watched == m_form && event->type() == QEvent::Close && !m_closing) {
        event->ignore();
        if (!m_closed)
            done(mrCancel);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

int TModalHost::ShowModal(TTVBasicFrm& form)
{
    form.ensureCreated();   // a failed creation ends here, with no dialog shown
    QWidget* const owner = form.parentWidget();
    const Qt::WindowFlags flags = form.windowFlags();
    TModalHost host(form, owner);
    // The window list sees the screen by its name (a disconnect leaves the settings form open).
    host.setObjectName(form.objectName());
    host.setWindowFlags((flags & ~Qt::WindowType_Mask) | Qt::Dialog);
    host.setWindowTitle(form.windowTitle());
    host.setLayoutDirection(form.layoutDirection());
    host.resize(form.size());
    // An unplaced screen lets the dialog centre itself.
    if (form.testAttribute(Qt::WA_Moved))
        host.move(form.pos());
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    form.setParent(&host, Qt::Widget);
    layout->addWidget(&form);
    form.show();
    form.installEventFilter(&host);
    const QPointer<TTVBasicFrm> screen(&form);
    int result = mrNone;
    {
        // The form goes back to its owner even when the dialog throws, so the host never
        // takes it down with it.
        auto giveBack = qScopeGuard([&] {
            if (!screen)
                return;
            screen->removeEventFilter(&host);
            const QPoint place = host.pos();
            layout->removeWidget(screen);
            screen->setParent(owner, flags);
            screen->move(place);
        });
        result = questions().execDialog(host);
    }
    if (!screen)
        return result;
    // A showing that ended without the dialog's own road (a test's seam) still closes.
    if (!host.m_closed)
        host.runCloseHandlers();
    if (host.m_closed && screen->testAttribute(Qt::WA_DeleteOnClose)) {
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->deleteLater();
    }
    return result;
}

void TModalHost::setModalResult(TTVBasicFrm& form, int modalResult)
{
    if (auto* host = qobject_cast<TModalHost*>(form.parentWidget()))
        host->done(modalResult);
}
