// The office records the days off of every worker in the salary hub's month: the worker, the
// first day, how many days, the kind of day off and a remark.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QPointer>

class TData;
class TWorkersSeleryFrm;

class TWorkersDaysOffFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    TWorkersDaysOffFrm(TData& data, TWorkersSeleryFrm& hub, QWidget* parent = nullptr);
    ~TWorkersDaysOffFrm() override;

    // The writes of the current row of the list.
    void InsertDayOff();
    void UpdateDayOff();
    void DeleteDayOff();

    void dbGrid1EditButtonClick() override;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void Qry1NewRecord(TDataSet& rows);
    void openMonth();
    void writeDayOff(const QString& procedure);
    // The key the server gave the row just inserted, read back with the month.
    void learnNewKey();

    TData& m_data;
    QPointer<TWorkersSeleryFrm> m_hub;
};

extern TWorkersDaysOffFrm* WorkersDaysOffFrm;
