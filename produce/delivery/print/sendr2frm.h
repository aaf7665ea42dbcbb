// The printed service bill: its own heading, no vehicle or status lines; quantities, weights, net
// and gross prices, the discount and what each line comes to, with the notice that the bill is
// no VAT document.
#pragma once

#include "sendrbasefrm.h"

class TSendR2Frm final : public TSendRBaseFrm {
    Q_OBJECT
public:
    explicit TSendR2Frm(const TDataSet& profile, QWidget* parent = nullptr);
};
