// A main window stand-in for framework tests: the login state, and what the data module asks of
// the window, recorded. Installs itself as MainFrm for its lifetime.
#pragma once

#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"

#include <QAction>
#include <QHash>
#include <unordered_map>
#include <QObject>
#include <QStringList>
#include <array>
#include <memory>

class TestMainFrm final : public TMainFrmBase {
public:
    TestMainFrm() { MainFrm = this; }
    ~TestMainFrm() override { MainFrm = nullptr; }

    std::array<QString, 3> panels;
    QStringList panelHistory;   // every text shown in panel 2
    bool buttonDown = false;
    int releases = 0;
    QString caption;
    QString seasonLabel;
    bool keepAlive = false;
    bool accountsComboVisible = false;
    int boardOpened = 0;
    int formsClosed = 0;
    int loggedOutMenus = 0;
    bool terminated = false;
    // The answer of the new-version prompt, and how often it was shown (and how).
    bool acceptUpdate = false;
    QList<bool> prompts;
    QList<QAction*> menus;   // top-level menus, made by the test

    void SetStatusText(int index, const QString& text) override
    {
        if (index >= 0 && index < 3)
            panels[size_t(index)] = text;
        if (index == 2)
            panelHistory << text;
    }
    bool connectButtonDown() const override { return buttonDown; }
    void releaseConnectButton() override
    {
        buttonDown = false;
        ++releases;
    }
    void setConnectButtonDown(bool down) override { buttonDown = down; }
    void setCaption(const QString& text) override { caption = text; }
    void setSeasonLabel(const QString& text) override { seasonLabel = text; }
    // The stand-in has no command table: a component is there once asked for.
    QAction* component(const QString& name) override { return makeComponent(name); }
    QAction* makeComponent(const QString& name) override
    {
        auto& slot = m_components[name];
        if (!slot) {
            slot = std::make_unique<QAction>();
            slot->setObjectName(name);
        }
        return slot.get();
    }
    bool has(const QString& name) const { return m_components.count(name) > 0; }
    QList<QAction*> topLevelMenus() override { return menus; }
    void setMenuAttached(bool) override {}
    void CloseAllForms() override { ++formsClosed; }
    void ShowLoggedOutMenus() override { ++loggedOutMenus; }
    void ViewBoardActExecute() override { ++boardOpened; }
    void setKeepAliveEnabled(bool enabled) override { keepAlive = enabled; }
    void setAccountsComboVisible(bool visible) override { accountsComboVisible = visible; }
    void resetAccountsCombo() override {}
    void bringOptionsToFront() override {}
    void setBusyCursor(bool) override {}
    bool ShowNewVersionPrompt(bool mandatory) override
    {
        prompts << mandatory;
        return acceptUpdate;
    }
    void TerminateApplication() override { terminated = true; }
    QRect bar;   // the menus and panel, when a test places windows below them
    QRect barGeometry() const override { return bar; }

private:
    std::unordered_map<QString, std::unique_ptr<QAction>> m_components;
};
