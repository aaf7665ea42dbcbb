// The printed warehouse transfer: the container, the closure and both warehouses in the title;
// products with their codes, quantities, pallets and pallet numbers.
#pragma once

#include "sendrbasefrm.h"

class TSendR_Type11Frm final : public TSendRBaseFrm {
    Q_OBJECT
public:
    explicit TSendR_Type11Frm(const TDataSet& profile, QWidget* parent = nullptr);
};
