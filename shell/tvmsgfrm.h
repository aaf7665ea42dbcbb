// The new-version prompt: asks whether to update now, or for a mandatory update only offers it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TTvMsgFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TTvMsgFrm(bool mandatory, QWidget* parent = nullptr);

protected:
    void reject() override;

private:
    bool m_mandatory;
    QLabel* m_lbl1;
    QLabel* m_lbl2;
    QPushButton* m_btnCommit;
    QPushButton* m_btnRollBack;
};
