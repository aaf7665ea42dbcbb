// The user picks a plant variety in three steps: family type, family, variety; the family's
// spray protocol comes with it.
#pragma once

#include "../forms/tvbasicfrm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TTvADODataSet;
class TTvADOStoredProc;

class TTypeSelectFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TTypeSelectFrm(TTvADOConnection& connection, QWidget* parent = nullptr);
    ~TTypeSelectFrm() override;

    // The shared instance, made when TypeSelectFrm is empty.
    static TTypeSelectFrm& instance(TTvADOConnection& connection);

    // Modal: gives mrOk or mrCancel.
    int ShowModal();

    // Positions the picker on a variety before it is shown; 0 leaves it as it is.
    void SelectType(int TypeCode);

    // The variety chosen; an OK with no variety shown leaves the previous choice.
    int SelectedTypeCode = 0;
    QString SelectedTypeName;
    // Whether the last showing chose a variety, so a caller writes nothing after an OK on
    // an empty list.
    bool typeChosen() const { return m_typeChosen; }
    // The protocol shown in cmbProtocols (its key value); 0 for none.
    int protocolCode() const;

    QLabel* Label1() const { return m_label1; }
    QComboBox* cmbFamilyType() const { return m_cmbFamilyType; }
    QLabel* Label2() const { return m_label2; }
    QComboBox* cmbFamily() const { return m_cmbFamily; }
    QLabel* Label3() const { return m_label3; }
    QListWidget* lsbType() const { return m_lsbType; }
    QLabel* lblProtocol() const { return m_lblProtocol; }
    QComboBox* cmbProtocols() const { return m_cmbProtocols; }
    QLabel* lblTypeSub() const { return m_lblTypeSub; }
    QLineEdit* edtTypeSub() const { return m_edtTypeSub; }
    QToolButton* btnRetry() const { return m_btnRetry; }
    QPushButton* btnCommit() const { return m_btnCommit; }
    QPushButton* btnRollBack() const { return m_btnRollBack; }
    TTvADODataSet& FamiliesTypesQry() const { return *m_familiesTypesQry; }
    TTvADODataSet& FamiliesQry() const { return *m_familiesQry; }
    TTvADODataSet& TypesQry() const { return *m_typesQry; }

    void FormActivate();
    void cmbFamilyTypeChange();
    void cmbFamilyChange();
    void lsbTypeClick();
    void lsbTypeDblClick();
    void btnCommitClick();
    void btnRollBackClick();
    void btnRetryClick();

protected:
    void FormClose(TCloseAction& action) override;
    void FormDestroy() override;
    void showEvent(QShowEvent* event) override;

private:
    void fillFamilyTypes();
    void fillFamilies();
    void fillTypes();
    void fillProtocols();
    void setFamilyType(int code);
    void setFamily(int code);
    void setProtocol(int code);
    int familyProtocol() const;
    void takeSelectedType();

    QLabel* m_label1;
    QComboBox* m_cmbFamilyType;
    QLabel* m_label2;
    QComboBox* m_cmbFamily;
    QLabel* m_label3;
    QListWidget* m_lsbType;
    QLabel* m_lblProtocol;
    QComboBox* m_cmbProtocols;
    QLabel* m_lblTypeSub;
    QLineEdit* m_edtTypeSub;
    QToolButton* m_btnRetry;
    QPushButton* m_btnCommit;
    QPushButton* m_btnRollBack;
    TTvADODataSet* m_familiesTypesQry;
    TTvADODataSet* m_familiesQry;
    TTvADODataSet* m_typesQry;
    TTvADOStoredProc* m_getTypeFamilyInfo;
    bool m_typeChosen = false;
};

extern TTypeSelectFrm* TypeSelectFrm;
