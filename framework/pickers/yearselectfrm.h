// The user picks the working season; the main form's change-season command shows it.
#pragma once

#include "../forms/tvbasicfrm.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;
class TDataSet;

class TYearSelectFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    // `seasons` is the data module's SeasonsQry, opened by the caller; the combo moves it.
    TYearSelectFrm(TTvADOConnection& connection, TDataSet& seasons, QWidget* parent = nullptr);
    ~TYearSelectFrm() override;

    // Modal: gives mrOk or mrCancel. Freed once closed.
    int ShowModal();

    QLabel* Label1() const { return m_label1; }
    QComboBox* cmbYear() const { return m_cmbYear; }
    QPushButton* btnOk() const { return m_btnOk; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    QLabel* Label2() const { return m_label2; }

    void btnOkClick();
    void btnCancelClick();

protected:
    void FormClose(TCloseAction& action) override;
    void FormDestroy() override;

private:
    void fillCombo();
    void cmbYearActivated(int index);

    QPointer<TDataSet> m_seasons;   // DS1's data set
    QLabel* m_label1;
    QComboBox* m_cmbYear;
    QPushButton* m_btnOk;
    QPushButton* m_btnCancel;
    QLabel* m_label2;
};

extern TYearSelectFrm* YearSelectFrm;
