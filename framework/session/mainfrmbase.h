// The main window as the rest of the program sees it: the login state every screen reads
// (MainFrm->UserCode, MainFrm->AYear, ...) and what the data module asks of the window.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QAction;
class QNetworkAccessManager;

class TMainFrmBase {
public:
    virtual ~TMainFrmBase() = default;

    // The one request object of the web reports and the notice board.
    QNetworkAccessManager* XmlHttp = nullptr;
    int UserCode = -1;            // -1: not defined
    int AYear = -1;               // the season's code; -1: none
    int LoginProfile = 1;         // 1 the main key, 0 the second user's
    QString UserId;
    QString UserPassword;         // plain only in memory
    QString SeasonBeforePicker;
    QString AYearName;
    QString VersionText = QStringLiteral("5.1.5");
    int CurrentMarketerCode = 0;
    int GrowerCode = 0;
    int MarketerCode = 0;
    int ChosenSeason = 0;
    QString ScreenNameSuffix;

    // Panel 0 shows the connection state, panel 2 guidance.
    virtual void SetStatusText(int index, const QString& text) = 0;
    // The two-state connect button: down while connected or connecting by the user's click.
    virtual bool connectButtonDown() const = 0;
    virtual void releaseConnectButton() = 0;
    virtual void setConnectButtonDown(bool down) = 0;

    virtual void setCaption(const QString& caption) = 0;
    virtual void setSeasonLabel(const QString& text) = 0;   // lblYear
    // A menu item, action or button by its component name; its text number is the QAction's
    // "Tag" property. A name the window has no component of throws TDbError: the window never
    // makes up an action that nothing runs.
    virtual QAction* component(const QString& name) = 0;
    // The component of that name, made (hidden) when the window has none yet: for the command
    // table, which builds them.
    virtual QAction* makeComponent(const QString& name) = 0;
    virtual QList<QAction*> topLevelMenus() = 0;            // of MainMenu1
    virtual void setMenuAttached(bool attached) = 0;        // detached while the menus change
    virtual void CloseAllForms() = 0;
    virtual void ShowLoggedOutMenus() = 0;
    virtual void ViewBoardActExecute() = 0;                 // the notice board
    virtual void setKeepAliveEnabled(bool enabled) = 0;     // Timer1
    virtual void setAccountsComboVisible(bool visible) = 0; // UsersComboA
    virtual void resetAccountsCombo() = 0;                  // nothing chosen
    virtual void bringOptionsToFront() = 0;
    virtual void setBusyCursor(bool busy) = 0;
    // The new-version prompt; true when the user accepts the update.
    virtual bool ShowNewVersionPrompt(bool mandatory) = 0;
    // Ends the program once the event loop regains control.
    virtual void TerminateApplication() = 0;
    // Where the window's menus and panel stand on the desktop (its frame); other windows are
    // placed below it. Empty: no bar to keep clear of.
    virtual QRect barGeometry() const { return {}; }
};
