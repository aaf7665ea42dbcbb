// The user logs the tools handed out to each worker and returned, and what was done about a
// shortage.
#pragma once

#include "datedlogfrm.h"

class TToolsDistFrm final : public TDatedLogFrm {
    Q_OBJECT
public:
    explicit TToolsDistFrm(TData& data, QWidget* parent = nullptr);
    ~TToolsDistFrm() override;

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

extern TToolsDistFrm* ToolsDistFrm;
