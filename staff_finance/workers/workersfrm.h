// The grower keeps the account's workers in one grid: names, dates, gender, group, bonus, work
// card and role; the list opens on the active workers.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class QComboBox;
class TData;

class TWorkersFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TWorkersFrm(TData& data, QWidget* parent = nullptr);
    ~TWorkersFrm() override;

    QComboBox* cmbFilter() const { return m_cmbFilter; }

    // The writes of the current row of the list.
    void InsertWorker();
    void UpdateWorker();
    void DeleteWorker();

    void cmbFilterChange();
    void btnRetryClick() override;
    void dbGrid1EditButtonClick() override;
    void PrintBtnClick();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void Qry1NewRecord(TDataSet& rows);
    void Qry1GenderChange(TField& gender);
    void reopen();
    void writeWorker(const QString& procedure);

    TData& m_data;
    QComboBox* m_cmbFilter;
};

extern TWorkersFrm* WorkersFrm;
