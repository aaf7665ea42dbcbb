// The grower reads every combination with its materials, grouped by fruit family and by
// combination, the faulty ones among them; nothing is changed here.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/forms/tvbasiccxgridfrm.h"

class TData;

class TSprayComViewFrm final : public TTvBasicCXGridFrm {
    Q_OBJECT
public:
    explicit TSprayComViewFrm(TData& data, QWidget* parent = nullptr);
    ~TSprayComViewFrm() override;

    TTvADODataSet& Qry1() { return m_qry1; }

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    TData& m_data;
    TTvADODataSet m_qry1;
};

extern TSprayComViewFrm* SprayComViewFrm;
