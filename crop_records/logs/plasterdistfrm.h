// The user logs the first-aid (blue) plasters handed to a worker on a day and whether they were
// still there at the end of the working day.
#pragma once

#include "datedlogfrm.h"

class TPlasterDistFrm final : public TDatedLogFrm {
    Q_OBJECT
public:
    explicit TPlasterDistFrm(TData& data, QWidget* parent = nullptr);
    ~TPlasterDistFrm() override;

    void InsertDistribution();
    void UpdateDistribution();
    void DeleteDistribution();

protected:
    void FormCreate() override;
    void writeLogRow(bool inserting) override;
    void deleteLogRow() override { DeleteDistribution(); }

private:
    void writeDistribution(const QString& procedure);
};

extern TPlasterDistFrm* PlasterDistFrm;
