// The user keeps the account's inputs, department by department: names, codes, units, prices,
// fertiliser contents, packing item types, budget clauses and whether each is in use.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class QComboBox;
class QLabel;
class TData;
class TLookupCombo;

class TProductsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TProductsFrm(TData& data, QWidget* parent = nullptr);
    ~TProductsFrm() override;

    // What other screens use: the pack-tree wizard sets the department and adds packing inputs
    // through the list and its insert.
    using TTvBasicGridFrm::Qry1;
    TLookupCombo* cmbDepartments() const { return m_cmbDepartments; }
    QComboBox* cmbFilter() const { return m_cmbFilter; }
    // The department chosen; 0 while none is.
    int department() const;

    // The default budget clause of a new input of a department; null for none.
    static QVariant defaultBudgetClause(int department);

    // Published handlers.
    void btnRetryClick() override;
    void cmbDepartmentsChange();
    void cmbFilterChange();
    void PrintBtnClick();
    void dbGrid1Enter();
    void dbGrid1EditButtonClick() override;

    // The writes of the current input.
    void InsertProduct();
    void UpdateProduct();
    void DeleteProduct();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Qry1NewRecord(TDataSet& rows);
    void Qry1NameChange(TField& name);
    void showColumnsOfDepartment(int department);
    void setColumnShown(const QString& fieldName, bool shown);
    void writeProduct(const QString& procedure);
    void pickMaterial(TTvADODataSet& rows);

    TData& m_data;
    QLabel* m_lblDepartment = nullptr;
    TLookupCombo* m_cmbDepartments = nullptr;
    QComboBox* m_cmbFilter = nullptr;
    bool m_pickingMaterial = false;   // the name comes from the spray-materials list
};

extern TProductsFrm* ProductsFrm;
