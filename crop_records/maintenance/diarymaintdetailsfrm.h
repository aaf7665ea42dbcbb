// The user ticks off the check items of one maintenance action done by a list: what was to be
// checked or done, the planned and the actual value, and the action taken.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class QLabel;
class TData;

class TDiaryMaintDetailsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    // The items of the maintenance diary's current action.
    explicit TDiaryMaintDetailsFrm(TData& data, QWidget* parent = nullptr);
    ~TDiaryMaintDetailsFrm() override;

    QLabel* lblMarkAll() const { return m_lblMarkAll; }

    // Every item done, one post each; the first that fails stops it.
    void lblMarkAllClick();

    void Qry1NewRecord();

    // The writes of the current item.
    void InsertCheckLine();
    void UpdateCheckLine();
    void DeleteCheckLine();

protected:
    void FormCreate() override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    QLabel* m_lblMarkAll = nullptr;
};

extern TDiaryMaintDetailsFrm* DiaryMaintDetailsFrm;
