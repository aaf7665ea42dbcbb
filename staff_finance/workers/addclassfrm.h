// The grower records one training or certification for many workers at once: its kind, day,
// name, details and instructor, and the workers who took it (all the active ones by default).
#pragma once

#include "framework/forms/tvbasicfrm.h"

#include <memory>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TData;
class TTvADODataSet;

class TAddClassFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TAddClassFrm(TData& data, QWidget* parent = nullptr);
    ~TAddClassFrm() override;

    // The chosen workers' codes joined by ","; empty for every active worker.
    QString WorkerList;

    QGroupBox* RadioGroup1() const { return m_radioGroup1; }
    QRadioButton* RadioGroup1Item(int index) const { return m_items[index]; }
    int RadioGroup1ItemIndex() const;
    QGroupBox* GroupBox1() const { return m_groupBox1; }
    QDateEdit* DateEdit1() const { return m_dateEdit1; }
    QLineEdit* Edit1() const { return m_edit1; }
    QLineEdit* Edit2() const { return m_edit2; }
    QLineEdit* Edit3() const { return m_edit3; }
    QPushButton* btnFields() const { return m_btnFields; }
    QPushButton* BitBtn3() const { return m_bitBtn3; }
    QPushButton* BitBtn2() const { return m_bitBtn2; }
    QToolButton* BtnClose() const { return m_btnClose; }
    TTvADODataSet& ReadyListNameQry() { return *m_readyListNameQry; }
    TTvADODataSet& DetailsQry() { return *m_detailsQry; }

    void RadioGroup1Click();
    void Edit1DblClick();
    void btnFieldsClick();
    void BitBtn3Click();
    void BitBtn2Click();
    void BtnCloseClick();

protected:
    void FormClose(TCloseAction& action) override;

private:
    QLabel* label(const QString& name, int text);

    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_readyListNameQry;
    std::unique_ptr<TTvADODataSet> m_detailsQry;
    QToolButton* m_btnClose;
    QGroupBox* m_radioGroup1;
    QButtonGroup* m_types;
    QRadioButton* m_items[2];
    QGroupBox* m_groupBox1;
    QDateEdit* m_dateEdit1;
    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QLineEdit* m_edit3;
    QPushButton* m_btnFields;
    QPushButton* m_bitBtn3;
    QPushButton* m_bitBtn2;
};

extern TAddClassFrm* AddClassFrm;
