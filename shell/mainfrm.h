// The main window: where the grower's day begins. The user connects and disconnects here,
// picks the season, and reaches every screen from its menus and shortcut buttons.
#pragma once

#include "framework/session/mainfrmbase.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>

class QComboBox;
class TCommandTable;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class QToolButton;
class TDataSet;

class TMainFrm final : public QMainWindow, public TMainFrmBase {
    Q_OBJECT
public:
    explicit TMainFrm(QWidget* parent = nullptr);
    ~TMainFrm() override;

    void SetStatusText(int index, const QString& text) override;
    bool connectButtonDown() const override;
    void releaseConnectButton() override;
    void setConnectButtonDown(bool down) override;
    void setCaption(const QString& caption) override;
    void setSeasonLabel(const QString& text) override;
    QAction* component(const QString& name) override;
    QAction* makeComponent(const QString& name) override;
    QList<QAction*> topLevelMenus() override;
    void setMenuAttached(bool attached) override;
    void CloseAllForms() override;
    void ShowLoggedOutMenus() override;
    void ViewBoardActExecute() override;
    void setKeepAliveEnabled(bool enabled) override;
    void setAccountsComboVisible(bool visible) override;
    void resetAccountsCombo() override;
    void bringOptionsToFront() override;
    void setBusyCursor(bool busy) override;
    bool ShowNewVersionPrompt(bool mandatory) override;
    void TerminateApplication() override;
    QRect barGeometry() const override;
    QString statusText(int index) const;

    // The menus, actions, shortcut buttons and pop-up menu, and the openers other screens call.
    TCommandTable& commandTable() const { return *m_table; }
    // The captions of the first three menu levels in the current language.
    void TranslateMenus();

    // The connect toggle: down connects (asking the password when it is not stored), up
    // disconnects.
    void btnConnectClick();
    // The change-season command.
    void N22Click();
    // Takes the season of the seasons list's current row, stores it and connects again.
    void CommitSeasonAndReconnect();
    // Keep-alive: a failing query opens the connection again without a login.
    void Timer1Timer();
    // The super user picked an account in UsersComboA.
    void UsersComboACloseUp();
    void UseOLEDBprovider1Click();
    void UseSQLNativeclient1Click();
    void OptionsActExecute();
    void ExitActExecute();
    // Asks whether to define the login now, and opens the options form on its login page.
    void AskForLoginSetup();

Q_SIGNALS:
    // The window closed: the program ends.
    void mainWindowClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    void buildPanel();
    void buildCommands();
    void buildToolbarMenu();
    // Top left of the desktop, its whole width.
    void placeAtTop(int height);
    void greet();
    void checkSeason();
    void createFirstSeason();
    void setBusyAnimation(bool running);
    void refillAccounts();
    // The options form through the screen registry; gives true when it closed with OK.
    bool showOptionsForm(bool loginPage);

    std::array<QLabel*, 3> m_panels{};
    QToolBar* m_panel = nullptr;               // sPanel1
    QToolButton* m_btnConnect = nullptr;
    QToolButton* m_btnExit = nullptr;
    QAction* m_afterShortcuts = nullptr;       // the shortcut buttons stand before it
    QLabel* m_lblYear = nullptr;
    QComboBox* m_usersCombo = nullptr;         // UsersComboA
    QProgressBar* m_animate = nullptr;         // Animate1
    QTimer* m_timer1 = nullptr;
    TCommandTable* m_table = nullptr;
    TDataSet* m_currentUser = nullptr;         // CurrentUserQry
    QHash<QString, QAction*> m_components;
    int m_superUserCode = -1;                  // whose account list the combo shows
    bool m_framed = false;                     // placed again once its frame was known
};
