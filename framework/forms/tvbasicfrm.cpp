#include "tvbasicfrm.h"
#include "modalhost.h"

#include "../db/adodataset.h"
#include "../layouts/screenlayout.h"
#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../ui/questions.h"

#include <QApplication>
#include <QCloseEvent>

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
    if (m_created)
        return;
    m_created = true;
    createScreen();
}

void TTVBasicFrm::showEvent(QShowEvent* event)
{
    ensureCreated();
    QWidget::showEvent(event);
}

void TTVBasicFrm::FormCreate()
{
    setLayoutDirection(QApplication::layoutDirection());
    ScreenName = MakeScreenName(objectName(), MainFrm ? MainFrm->ScreenNameSuffix : QString());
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
        move(sizes.FieldByName(u"ScrLeft"_s).asInteger(), sizes.FieldByName(u"ScrTop"_s).asInteger());
        resize(width >= 200 ? width : 400, height >= 200 ? height : 400);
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
    const int w = width() < 200 ? 300 : width();
    const int h = height() < 200 ? 300 : height();
    SaveScreenLayout(*m_connection, MainFrm ? MainFrm->UserCode : -1, ScreenName, u"General"_s, 0, 0, true,
                     true, y(), h, w, x(), -1);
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
