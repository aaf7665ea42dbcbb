// The user records the treatments given to picked produce on a packhouse machine: for a period,
// which material on which fruit family, how and why, whether the machine was cleaned first, how
// much fruit passed, the average time per fruit, the material used and the worker.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class TData;

class TPostHarvestFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    // The treatments of a machine (a tool of the maintenance diary), or of none (0).
    TPostHarvestFrm(TData& data, int machineSerial, QWidget* parent = nullptr);
    ~TPostHarvestFrm() override;
    static TPostHarvestFrm* CreateForMachine(QWidget* AOwner, int MachineSerial);

    void btnRetryClick() override;
    void dbGrid1EditButtonClick() override;

    void Qry1NewRecord();

    // The writes of the current row.
    void InsertTreatment();
    void UpdateTreatment();
    void DeleteTreatment();

protected:
    void FormCreate() override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void reopenMaterials();

    TData& m_data;
};

// The main window's instance, the one of machine 0.
extern TPostHarvestFrm* PostHarvestFrm;
