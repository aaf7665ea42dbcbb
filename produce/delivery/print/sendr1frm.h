// The printed marketing note with the client's discounts: no marketer logos; quantities, weights,
// pallets, net and gross prices, the discount and what each line comes to, summed.
#pragma once

#include "sendrbasefrm.h"

class TSendR1Frm final : public TSendRBaseFrm {
    Q_OBJECT
public:
    explicit TSendR1Frm(const TDataSet& profile, QWidget* parent = nullptr);
};
