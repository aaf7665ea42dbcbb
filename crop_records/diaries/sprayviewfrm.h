// The grower and the certifier read every spray material applied in the season, per plot: the
// waiting days and the first day a pick is allowed, the amounts and their cost, with counts and
// totals per group and for the whole season.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/forms/tvbasiccxgridfrm.h"

class QComboBox;
class TData;

class TSprayViewFrm final : public TTvBasicCXGridFrm {
    Q_OBJECT
public:
    explicit TSprayViewFrm(TData& data, QWidget* parent = nullptr);
    ~TSprayViewFrm() override;

    TTvADODataSet& Qry1() { return m_qry1; }
    QComboBox* cmbFilter() const { return m_cmbFilter; }

    // Published handlers.
    void cmbFilterChange();
    void Qry1BeforeOpen();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void rightToLeftColumns();
    void leftToRightColumns();

    TTvADODataSet m_qry1;
    QComboBox* m_cmbFilter;
};

// The one instance, while it is open.
extern TSprayViewFrm* SprayViewFrm;
