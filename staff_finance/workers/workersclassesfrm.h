// The grower keeps the season's trainings and certifications of the workers, one worker a row:
// the kind, the name, the details, the instructor and the day.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <memory>

class TData;

class TWorkersClassesFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TWorkersClassesFrm(TData& data, QWidget* parent = nullptr);
    ~TWorkersClassesFrm() override;

    TTvADODataSet& WorkersClassTypeQry() { return *m_workersClassTypeQry; }
    TTvADODataSet& ReadyListNameQry() { return *m_readyListNameQry; }

    // The writes of the current row of the list.
    void InsertWorkerClass();
    void UpdateWorkerClass();
    void DeleteWorkerClass();

    void btnRetryClick() override;
    void dbGrid1EditButtonClick() override;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void reload();
    void writeClass(const QString& procedure);

    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_workersClassTypeQry;
    std::unique_ptr<TTvADODataSet> m_readyListNameQry;
};

extern TWorkersClassesFrm* WorkersClassesFrm;
