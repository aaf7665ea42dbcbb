#include "modalhost.h"

#include "tvbasicfrm.h"
#include "../ui/questions.h"

#include <QScopeGuard>
#include <QVBoxLayout>

TModalHost::TModalHost(QWidget* parent) : QDialog(parent)
{
}

void TModalHost::reject()
{
    done(mrCancel);
}

int TModalHost::ShowModal(TTVBasicFrm& form)
{
    form.ensureCreated();   // a failed creation ends here, with no dialog shown
    QWidget* const owner = form.parentWidget();
    const Qt::WindowFlags flags = form.windowFlags();
    TModalHost host(owner);
    // The window list sees the screen by its name (a disconnect leaves the settings form open).
    host.setObjectName(form.objectName());
    host.setWindowFlags((flags & ~Qt::WindowType_Mask) | Qt::Dialog);
    host.setWindowTitle(form.windowTitle());
    host.setLayoutDirection(form.layoutDirection());
    // An unplaced screen lets the dialog centre itself.
    if (form.testAttribute(Qt::WA_Moved))
        host.setGeometry(form.geometry());
    else
        host.resize(form.size());
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    form.setParent(&host, Qt::Widget);
    layout->addWidget(&form);
    form.show();
    int result = mrNone;
    {
        // The form goes back to its owner even when the dialog throws, so the host never
        // takes it down with it.
        auto giveBack = qScopeGuard([&] {
            const QRect shown = host.geometry();
            layout->removeWidget(&form);
            form.setParent(owner, flags);
            form.setGeometry(shown);
        });
        result = questions().execDialog(host);
    }
    form.close();
    return result;
}

void TModalHost::setModalResult(TTVBasicFrm& form, int modalResult)
{
    if (auto* host = qobject_cast<TModalHost*>(form.parentWidget()))
        host->done(modalResult);
}
