// The grower keeps the worker groups: the hours of a full day, the prices of a regular and of an
// extra hour, the group's bonus and the cost of a work hour.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class TData;
class TRowWriter;

class TWorkersGroupsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TWorkersGroupsFrm(TData& data, QWidget* parent = nullptr);
    ~TWorkersGroupsFrm() override;

    // The writes of the current row of the list.
    void InsertWorkersGroup();
    void UpdateWorkersGroup();
    void DeleteWorkersGroup();

    void btnRetryClick() override;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void reopen();
    void writeGroup(TRowWriter& writer);

    TData& m_data;
};

extern TWorkersGroupsFrm* WorkersGroupsFrm;
