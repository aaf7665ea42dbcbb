// The user logs customer complaints: when one came in and from whom, about which product, who
// handles it, the conclusions and corrective actions, and when it was closed.
#pragma once

#include "datedlogfrm.h"

class TComplaintsFrm final : public TDatedLogFrm {
    Q_OBJECT
public:
    explicit TComplaintsFrm(TData& data, QWidget* parent = nullptr);
    ~TComplaintsFrm() override;

    void InsertComplaint();
    void UpdateComplaint();
    void DeleteComplaint();

protected:
    void FormCreate() override;
    void writeLogRow(bool inserting) override;
    void deleteLogRow() override { DeleteComplaint(); }

private:
    void writeComplaint(const QString& procedure);
};

extern TComplaintsFrm* ComplaintsFrm;
