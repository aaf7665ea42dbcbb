// The grower keeps his own activity types under each kind of activity, with a price an hour and
// a price a dunam; the activity editor offers them as the sub-types of the kind chosen.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class QComboBox;
class QLabel;
class TData;
class TLookupCombo;

class TGrowerFielsOpFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TGrowerFielsOpFrm(TData& data, QWidget* parent = nullptr);
    ~TGrowerFielsOpFrm() override;

    // The kinds the grower may keep types of (a copy of the shared kinds), by their `Code`.
    TLookupCombo* cmbDepartments() const { return m_cmbDepartments; }
    QComboBox* cmbFilter() const { return m_cmbFilter; }
    TTvADODataSet& FieldOpDQry() { return *m_fieldOpDQry; }
    TDataSet& Departments() { return *m_departments; }

    // Published handlers.
    void cmbDepartmentsChange();
    void cmbFilterChange();
    void FieldOpDQryNewRecord();
    void btnRetryClick() override;

protected:
    void FormCreate() override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void writeType(const QString& procedure, bool inserting);

    TData& m_data;
    TTvADODataSet* m_fieldOpDQry;
    TDataSet* m_departments;
    QLabel* m_label1;
    TLookupCombo* m_cmbDepartments;
    QComboBox* m_cmbFilter;
};

// The one instance, while it is open.
extern TGrowerFielsOpFrm* GrowerFielsOpFrm;
