// The user records the soil, water and leaf tests of a plot: when the sample was taken, from
// which unit and depth, and the values measured, as plain numbers.
#pragma once

#include "framework/forms/tvbasicfieldfrm.h"

class TData;

class TDiaryGroundCheckFrm final : public TTvBasicFieldFrm {
    Q_OBJECT
public:
    explicit TDiaryGroundCheckFrm(TData& data, QWidget* parent = nullptr);
    ~TDiaryGroundCheckFrm() override;

    void InsertCheck();
    void UpdateCheck();
    void DeleteCheck();

protected:
    void FormCreate() override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void writeCheck(const QString& procedure);

    TData& m_data;
};

extern TDiaryGroundCheckFrm* DiaryGroundCheckFrm;
