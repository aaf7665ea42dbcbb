// The main window: where the grower's day begins. It holds the login state and the status bar.
#pragma once

#include "framework/session/mainfrmbase.h"

#include <QLabel>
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
    QString statusText(int index) const;

private:
    void FormCreate();

    std::array<QLabel*, 3> m_panels{};
    QToolButton* m_btnConnect;
};
