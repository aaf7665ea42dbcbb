// The printed purchase order the user sends a supplier: the grower's letterhead, the supplier,
// the order number, the ordered lines and the order's remark, in Hebrew in every language.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/reports/tvbasicrptfrm.h"

class TRangeFrm;

class TProductOrderRFrm final : public TTvBasicRptFrm {
    Q_OBJECT
public:
    // The letterhead is the profile the criteria dialog read.
    explicit TProductOrderRFrm(TRangeFrm& range, QWidget* parent = nullptr);
    ~TProductOrderRFrm() override;

    // One row per line of the order, with the order, input and supplier ("SPR6_ProductOrder;1").
    TTvADODataSet Qry1;

    // The letterhead as filled at creation.
    QString lblName, lblAddress, lblVatNo, lblTel;

private:
    void FormCreate(TRangeFrm& range);
    void defineBands();
    QString text(const QString& fieldName) const;
};

extern TProductOrderRFrm* ProductOrderRFrm;
