// The main window: where the grower's day begins. It holds the login state and the status bar.
#pragma once

#include "framework/session/mainfrmbase.h"

#include <QHash>
#include <QLabel>
#include <QTimer>
#include <QMainWindow>
#include <QToolButton>
#include <array>

class TMainFrm final : public QMainWindow, public TMainFrmBase {
    Q_OBJECT
public:
    explicit TMainFrm(QWidget* parent = nullptr);

    void SetStatusText(int index, const QString& text) override;
    bool connectButtonDown() const override;
    void releaseConnectButton() override;
    void setConnectButtonDown(bool down) override;
    void setCaption(const QString& caption) override;
    void setSeasonLabel(const QString& text) override;
    QAction* component(const QString& name) override;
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
    QString statusText(int index) const;
    // The connect toggle: down connects (asking the password when it is not stored), up disconnects.
    void btnConnectClick();

private:
    void FormCreate();

    std::array<QLabel*, 3> m_panels{};
    QToolButton* m_btnConnect;
    QLabel* m_lblYear;
    QTimer* m_timer1;
    QHash<QString, QAction*> m_components;
    QList<QAction*> m_topLevelMenus;
};
