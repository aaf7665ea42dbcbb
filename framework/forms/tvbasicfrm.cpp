#include "tvbasicfrm.h"
#include "modalhost.h"

#include "../db/adodataset.h"
#include "../layouts/screenlayout.h"
#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../ui/dateedit.h"
#include "../ui/placement.h"
#include "../ui/questions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

TTVBasicFrm::TTVBasicFrm(TTvADOConnection& connection, const QString& componentName, QSize designSize,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), m_connection(&connection)
{
    setObjectName(componentName);
    QFont font(u"Tahoma"_s);
    font.setPointSize(QWidget::font().pointSize());
    setFont(font);
    resize(designSize);
    FormCreate();
}

TTVBasicFrm::~TTVBasicFrm()
{
    if (DestroyOnClose)
        FormDestroy();
}

void TTVBasicFrm::ensureCreated()
{
    if (m_creationError)
        std::rethrow_exception(m_creationError);
    if (m_created)
        return;
    m_created = true;
    try {
        createScreen();
    } catch (...) {
        // Half built: it never shows. Nobody else owns a screen that is freed on close.
        m_creationError = std::current_exception();
        if (DestroyOnClose || testAttribute(Qt::WA_DeleteOnClose))
            deleteLater();
        throw;
    }
}

void TTVBasicFrm::setVisible(bool visible)
{
    if (visible && !runGuarded([this] { ensureCreated(); }))
        return;
    if (visible) {
        // One date format in every date edit of every screen: day, month, four-digit year.
        for (QDateTimeEdit* edit : findChildren<QDateTimeEdit*>())
            if (!(edit->displayedSections() & QDateTimeEdit::TimeSections_Mask) && edit->displayFormat() != kDateFormat)
                SetDateFormat(*edit);
    }
    QWidget::setVisible(visible);
}

// Sees the application's key presses for a screen with key preview; the screen's own event
// filter stays for the controls it watches.
class TKeyPreview final : public QObject {
public:
    explicit TKeyPreview(TTVBasicFrm& form) : QObject(&form), m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return m_form.previewKeyPress(watched, event); }

private:
    TTVBasicFrm& m_form;
};

void TTVBasicFrm::setKeyPreview(bool on)
{
    if (on == (m_keyPreview != nullptr))
        return;
    if (on) {
        m_keyPreview = new TKeyPreview(*this);
        qApp->installEventFilter(m_keyPreview);
    } else {
        delete m_keyPreview;
        m_keyPreview = nullptr;
    }
}

bool TTVBasicFrm::previewKey(QKeyEvent&)
{
    return false;
}

bool TTVBasicFrm::previewKeyPress(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    if (event->type() == QEvent::KeyRelease) {
        m_previewedKey = nullptr;
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Controls of this screen only: a picker over it is a window of its own.
    if (!widget || !(widget == this || isAncestorOf(widget)))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event == m_previewedKey && key->timestamp() == m_previewedTime && key->key() == m_previewedCode)
        return false;
    m_previewedKey = event;
    m_previewedTime = key->timestamp();
    m_previewedCode = key->key();
    bool handled = false;
    runGuarded([&] { handled = previewKey(*key); });
    return handled;
}

void TTVBasicFrm::setDefaultButton(QAbstractButton* button)
{
    m_defaultButton = button;
}

void TTVBasicFrm::setCancelButton(QAbstractButton* button)
{
    m_cancelButton = button;
}

void TTVBasicFrm::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    QAbstractButton* button = nullptr;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // A focused push button is the one Enter presses.
        button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!button || !isAncestorOf(button))
            button = m_defaultButton;
    } else if (plain && event->key() == Qt::Key_Escape) {
        button = m_cancelButton;
    }
    if (button && button->isVisible() && button->isEnabled()) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TTVBasicFrm::FormCreate()
{
    setLayoutDirection(QApplication::layoutDirection());
    ScreenName = MakeScreenName(objectName(), MainFrm ? MainFrm->ScreenNameSuffix : QString());
    // The design place is the middle of the desktop, below the main window's menus.
    move(CentredBelowBar(size()));
    // Opening the program's connection logs in: a screen shown while logged out (the settings
    // form) does not connect for its place.
    if (loggedOut())
        return;

    TTvADODataSet sizes;
    sizes.CommandType = cmdStoredProc;
    sizes.CommandText = u"SP1050s_ScreensSizes;1"_s;
    sizes.setLockType(ltBatchOptimistic);
    sizes.addParam(u"@UserCode"_s, ftInteger, pdInput, MainFrm ? MainFrm->UserCode : -1);
    sizes.addParam(u"@ScreenName"_s, ftString, pdInput, ScreenName, 100);
    sizes.addParam(u"@ScrType"_s, ftInteger, pdInput, -1);
    sizes.setConnection(m_connection);
    sizes.Open();
    sizes.setConnection(nullptr);
    if (sizes.Locate(u"FieldName"_s, u"General"_s)) {
        const int height = sizes.FieldByName(u"ScrHeight"_s).asInteger();
        const int width = sizes.FieldByName(u"ScrWidth"_s).asInteger();
        resize(width >= 200 ? width : 400, height >= 200 ? height : 400);
        // A place off every screen (another monitor, a smaller desktop) or over the main
        // window's bar is not taken: the window would open where the user cannot reach it.
        const QPoint stored(sizes.FieldByName(u"ScrLeft"_s).asInteger(), sizes.FieldByName(u"ScrTop"_s).asInteger());
        move(WindowPlaceUsable(QRect(stored, size())) ? stored : CentredBelowBar(size()));
        if (const int fontSize = sizes.FieldByName(u"ScrFontSize"_s).asInteger(); fontSize != 0) {
            QFont f = font();
            f.setPointSize(fontSize);
            setFont(f);
        }
    }
}

bool TTVBasicFrm::loggedOut() const
{
    return !m_connection || (!m_connection->Connected() && m_connection->BeforeConnect);
}

int TTVBasicFrm::ShowModal()
{
    return TModalHost::ShowModal(*this);
}

void TTVBasicFrm::setModalResult(int modalResult)
{
    TModalHost::setModalResult(*this, modalResult);
}

void TTVBasicFrm::FormClose(TCloseAction& action)
{
    action = DestroyOnClose ? caFree : caHide;
    if (loggedOut())
        return;
    const QRect place = placeToStore();
    const int w = place.width() < 200 ? 300 : place.width();
    const int h = place.height() < 200 ? 300 : place.height();
    SaveScreenLayout(*m_connection, MainFrm ? MainFrm->UserCode : -1, ScreenName, u"General"_s, 0, 0, true,
                     true, place.top(), h, w, place.left(), -1);
}

QRect TTVBasicFrm::placeToStore() const
{
    // The window's frame corner: a modal screen's is its dialog's.
    const QWidget* frame = window();
    if (frame->isMinimized()) {
        const QRect normal = frame->normalGeometry();
        if (normal.isValid())
            return {normal.topLeft() - (frame->geometry().topLeft() - frame->pos()), size()};
    }
    // A hidden window keeps where the user last saw it, not where the system parked it.
    if (!frame->isVisible() && m_shownPlace.isValid())
        return m_shownPlace;
    return {frame->pos(), size()};
}

void TTVBasicFrm::hideEvent(QHideEvent* event)
{
    if (!window()->isMinimized())
        m_shownPlace = QRect(window()->pos(), size());
    QWidget::hideEvent(event);
}

void TTVBasicFrm::FormDestroy()
{
}

void TTVBasicFrm::closeEvent(QCloseEvent* event)
{
    TCloseAction action = caHide;
    // An error in a close handler keeps the screen open and is shown.
    if (!runGuarded([&] { FormClose(action); }) || action == caNone) {
        event->ignore();
        return;
    }
    event->accept();
    if (action == caMinimize) {
        event->ignore();
        showMinimized();
    } else if (action == caFree) {
        setAttribute(Qt::WA_DeleteOnClose, true);
    }
}
