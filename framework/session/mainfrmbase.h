// The main window as the rest of the program sees it: the login state every screen reads
// (MainFrm->UserCode, MainFrm->AYear, ...) and what the data module asks of the window.
#pragma once

#include <QString>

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
};
