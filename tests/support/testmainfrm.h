// A main window stand-in for framework tests: the login state and what the data module asks of
// the window, recorded. Installs itself as MainFrm for its lifetime.
#pragma once

#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"

#include <QStringList>
#include <array>

class TestMainFrm final : public TMainFrmBase {
public:
    TestMainFrm() { MainFrm = this; }
    ~TestMainFrm() override { MainFrm = nullptr; }

    std::array<QString, 3> panels;
    QStringList panelHistory;   // every text shown in panel 2
    bool buttonDown = false;
    int releases = 0;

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
};
