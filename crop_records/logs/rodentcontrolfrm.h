// The user logs the checks of the packhouse's rodent bait stations: signs of feeding, bait
// replaced and the worker who checked.
#pragma once

#include "datedlogfrm.h"

class TRodentControlFrm final : public TDatedLogFrm {
    Q_OBJECT
public:
    explicit TRodentControlFrm(TData& data, QWidget* parent = nullptr);
    ~TRodentControlFrm() override;

    void InsertCheck();
    void UpdateCheck();
    void DeleteCheck();

protected:
    void FormCreate() override;
    void writeLogRow(bool inserting) override;
    void deleteLogRow() override { DeleteCheck(); }

private:
    void writeCheck(const QString& procedure);
};

extern TRodentControlFrm* RodentControlFrm;
