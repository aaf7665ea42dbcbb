// The user learns how to draw the season's plots in the web map service, opens the service's
// own-maps page, and keeps the link to the map for the season.
#pragma once

#include "framework/forms/tvbasicfrm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TLocationMapFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TLocationMapFrm(TTvADOConnection& connection, QWidget* parent = nullptr);
    ~TLocationMapFrm() override;

    QLineEdit* sEdit1() const { return m_sEdit1; }
    QPushButton* sRoundBtn1() const { return m_sRoundBtn1; }
    QToolButton* SpeedButton1() const { return m_speedButton1; }

    void sRoundBtn1Click();
    // Keeps the pasted link for the user and the season; the screen shows it when it opens again.
    void SpeedButton1Click();

    // The web map service's page of the user's own maps.
    static QUrl OwnMapsAddress();

private:
    QString settingsKey() const;
    QString seasonName() const;

    QLineEdit* m_sEdit1;
    QPushButton* m_sRoundBtn1;
    QToolButton* m_speedButton1;
};

extern TLocationMapFrm* LocationMapFrm;
