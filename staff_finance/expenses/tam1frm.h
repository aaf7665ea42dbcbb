// The grower prices the growing diaries and their expenses of a date range again, after input
// prices in the catalogue or the work costs have changed.
#pragma once

#include "framework/forms/tvbasicfrm.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TData;

class TTam1Frm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TTam1Frm(TData& data, QWidget* parent = nullptr);
    ~TTam1Frm() override;

    // The chosen input departments' codes, "1,4"; empty for every department.
    QString DepartmentsList;

    QLabel* Label5() const { return m_label5; }
    QCheckBox* CheckBox1() const { return m_checkBox1; }
    QCheckBox* CheckBox2() const { return m_checkBox2; }
    QDateEdit* DateEdit1() const { return m_dateEdit1; }
    QDateEdit* DateEdit2() const { return m_dateEdit2; }
    QLineEdit* edtProductsDep() const { return m_edtProductsDep; }
    QPushButton* btnProductsDep() const { return m_btnProductsDep; }
    QPushButton* btnCommit() const { return m_btnCommit; }
    QPushButton* btnRollBack() const { return m_btnRollBack; }

    // Published handlers.
    void CheckBox1Click();
    void btnProductsDepClick();
    void btnCommitClick();
    void btnRollBackClick();

protected:
    void createScreen() override;
    void FormClose(TCloseAction& action) override;

private:
    bool plotWithoutWaterType() const;

    TData& m_data;
    QLabel* m_label5;
    QCheckBox* m_checkBox1;
    QCheckBox* m_checkBox2;
    QDateEdit* m_dateEdit1;
    QDateEdit* m_dateEdit2;
    QLineEdit* m_edtProductsDep;
    QPushButton* m_btnProductsDep;
    QPushButton* m_btnCommit;
    QPushButton* m_btnRollBack;
};

extern TTam1Frm* Tam1Frm;
