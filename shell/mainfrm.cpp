#include "mainfrm.h"

#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/settings/storedpassword.h"
#include "framework/texts/langstrings.h"

#include "tvmsgfrm.h"
#include "framework/ui/questions.h"

#include "framework/data/dm.h"

#include <QAction>
#include <QInputDialog>
#include <QScopeGuard>
#include <QStyle>
#include <QToolBar>
#include <QApplication>
#include <QMenuBar>
#include <QDir>
#include <QNetworkAccessManager>
#include <QStatusBar>

TMainFrm::TMainFrm(QWidget* parent)
    : QMainWindow(parent), m_btnConnect(new QToolButton(this)), m_lblYear(new QLabel(this)),
      m_timer1(new QTimer(this))
{
    m_lblYear->setObjectName(u"lblYear"_s);
    m_timer1->setObjectName(u"Timer1"_s);
    m_timer1->setInterval(300000);
    setObjectName(u"MainFrm"_s);
    m_btnConnect->setObjectName(u"btnConnect"_s);
    m_btnConnect->setCheckable(true);
    m_btnConnect->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    auto* panel = new QToolBar(this);
    panel->setObjectName(u"sPanel1"_s);
    panel->setMovable(false);
    panel->addWidget(m_btnConnect);
    panel->addWidget(m_lblYear);
    addToolBar(panel);
    connect(m_btnConnect, &QToolButton::clicked, this, [this] { runGuarded([this] { btnConnectClick(); }); });
    auto* bar = new QStatusBar(this);
    bar->setObjectName(u"StatusBar1"_s);
    setStatusBar(bar);
    for (size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(u"StatusPanel%1"_s.arg(i));
        bar->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    resize(1024, 700);
    FormCreate();
}

void TMainFrm::FormCreate()
{
    InitLanguage();
    QApplication::setLayoutDirection(IsRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(LangText(kTitleText));
    XmlHttp = new QNetworkAccessManager(this);

    const QString install = InstallPath();
    XmlFolder = install + u"/xml"_s;
    TmpFolder = install + u"/tmp"_s;
    if (!install.isEmpty()) {
        QDir().mkpath(XmlFolder);
        QDir().mkpath(TmpFolder);
    }

    // The stored login profile; the connect itself waits for the user.
    const bool hasKey = RegKeyExists(RegRoot::CurrentUser, kVornKey);
    bool ok = false;
    const int user = RegReadString(RegRoot::CurrentUser, kVornKey, u"UserCode"_s).toInt(&ok);
    UserCode = ok ? user : -1;
    UserId = RegReadString(RegRoot::CurrentUser, kVornKey, u"UserId"_s);
    UserPassword = ReadStoredPassword(1);
    const int season = RegReadString(RegRoot::CurrentUser, kVornKey, u"AYear"_s).toInt(&ok);
    AYear = ok ? season : -1;
    LoginProfile = 1;
    ChosenSeason = 0;
    ScreenNameSuffix.clear();

    SetStatusText(0, StatusText(582));
    SetStatusText(2, StatusText(hasKey ? 584 : 581));
}

void TMainFrm::SetStatusText(int index, const QString& text)
{
    if (index >= 0 && index < int(m_panels.size()))
        m_panels[size_t(index)]->setText(text);
}

void TMainFrm::btnConnectClick()
{
    if (!Data)
        return;
    if (!connectButtonDown()) {
        Data->Conn1->Close();
        m_btnConnect->setToolTip(LangText(509));
        return;
    }
    m_btnConnect->setEnabled(false);
    const auto restore = qScopeGuard([this] {
        m_btnConnect->setEnabled(true);
        if (!Data->Conn1->Connected())
            m_btnConnect->setChecked(false);
    });
    if (RegReadString(RegRoot::CurrentUser, kVornKey, u"DoNotSavePassword"_s) == u"1"_s) {
        QInputDialog box(this);
        box.setWindowTitle(u"Password"_s);
        box.setLabelText(u"Password:"_s);
        box.setTextEchoMode(QLineEdit::Password);
        UserPassword = questions().execDialog(box) == QDialog::Accepted ? box.textValue() : QString();
    }
    Data->Conn1->Open();
    m_btnConnect->setToolTip(LangText(502));
}

bool TMainFrm::connectButtonDown() const
{
    return m_btnConnect->isChecked();
}

void TMainFrm::releaseConnectButton()
{
    m_btnConnect->setChecked(false);
}

void TMainFrm::setConnectButtonDown(bool down)
{
    m_btnConnect->setChecked(down);
}

void TMainFrm::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TMainFrm::setSeasonLabel(const QString& text)
{
    m_lblYear->setText(text);
}

QAction* TMainFrm::component(const QString& name)
{
    QAction*& action = m_components[name];
    if (!action) {
        // Commands without a place in the menus yet stay hidden until theirs is built.
        action = new QAction(this);
        action->setObjectName(name);
        action->setVisible(false);
    }
    return action;
}

QList<QAction*> TMainFrm::topLevelMenus()
{
    return m_topLevelMenus;
}

void TMainFrm::setMenuAttached(bool attached)
{
    if (menuBar())
        menuBar()->setUpdatesEnabled(attached);
}

void TMainFrm::CloseAllForms()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->objectName() != u"OptionsFrm"_s)
            w->close();
}

void TMainFrm::ShowLoggedOutMenus()
{
    for (QAction* menu : m_topLevelMenus)
        menu->setVisible(menu->property("NeedsNoConnection").toBool());
}

void TMainFrm::ViewBoardActExecute()
{
}

void TMainFrm::setKeepAliveEnabled(bool enabled)
{
    enabled ? m_timer1->start() : m_timer1->stop();
}

void TMainFrm::setAccountsComboVisible(bool visible)
{
    component(u"UsersComboA"_s)->setVisible(visible);
}

void TMainFrm::resetAccountsCombo()
{
}

void TMainFrm::bringOptionsToFront()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"OptionsFrm"_s && w->isVisible())
            w->raise();
}

void TMainFrm::setBusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool TMainFrm::ShowNewVersionPrompt(bool mandatory)
{
    TTvMsgFrm prompt(mandatory, this);
    return questions().execDialog(prompt) == QDialog::Accepted;
}

void TMainFrm::TerminateApplication()
{
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

QString TMainFrm::statusText(int index) const
{
    return index >= 0 && index < int(m_panels.size()) ? m_panels[size_t(index)]->text() : QString();
}
