// The general printed delivery note: every note the other forms do not take. The marketer's
// logos, the vehicle and the print's status in the title; products with their codes, quantities,
// weights, pallets and hats, pallet numbers and types, whether tied, the plot and the price.
#pragma once

#include "sendrbasefrm.h"

class TSendRFrm final : public TSendRBaseFrm {
    Q_OBJECT
public:
    explicit TSendRFrm(const TDataSet& profile, QWidget* parent = nullptr);
};
