// The new-version prompt: asks whether to update now, or for a mandatory update only offers it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TTvMsgFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TTvMsgFrm(bool mandatory, QWidget* parent = nullptr);

    // The "why" link: the shared message dialog tells why to update.
    void lbl2Click();

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_mandatory;
    QLabel* m_lbl1;
    QLabel* m_lbl2;
    QPushButton* m_btnCommit;
    QPushButton* m_btnRollBack;
};
