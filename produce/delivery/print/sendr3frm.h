// The printed marketing note by pack type: as the general form, with each line's pack type in
// place of the pallets, hats, tie and plot columns; the pallets and hats are summed all the same.
#pragma once

#include "sendrbasefrm.h"

class TSendR3Frm final : public TSendRBaseFrm {
    Q_OBJECT
public:
    explicit TSendR3Frm(const TDataSet& profile, QWidget* parent = nullptr);
};
