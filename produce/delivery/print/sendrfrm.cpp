/*
 * Describes the general delivery note as data, one option turned on and a list of columns, and
 * hands both to the base form with the name and the grower's profile.
 */
#include "sendrfrm.h"

using namespace Qt::StringLiterals;

namespace {
TSendRBaseFrm::Options options()
{
    TSendRBaseFrm::Options options;
    options.marketerLogos = true;
    return options;
}

// Field, title, width, the line's mask, the sum's mask (none: no sum), a tick.
QList<TSendRBaseFrm::Column> columns()
{
    // A sum mask makes the footer total a column, so here Amount, Weight, PalletsNo and HatsNo are
    // summed and BrutoPrice is not.
    return {
        {u"LuMarketerProductCode"_s, u"מוצר"_s, 192, {}, {}, false},
        {u"LuMarketerProductCode2"_s, u"קוד מוצר"_s, 50, {}, {}, false},
        {u"Amount"_s, u"כמות"_s, 50, {}, u"###,##0"_s, false},
        {u"Weight"_s, u"משקל"_s, 60, {}, u"###,##0.#"_s, false},
        {u"PalletsNo"_s, u"משטחים"_s, 45, {}, u"###,##0"_s, false},
        {u"HatsNo"_s, u"כובעים"_s, 40, {}, u"###,##0"_s, false},
        {u"PalletNo"_s, u"מס' משטח"_s, 70, {}, {}, false},
        {u"LuPallet"_s, u"סוג משטח"_s, 80, {}, {}, false},
        {u"FullPallet"_s, u"קשור"_s, 35, {}, {}, true},
        {u"FieldNo"_s, u"חלקה"_s, 45, {}, {}, false},
        {u"BrutoPrice"_s, u"מחיר"_s, 51, {}, {}, false},
    };
}
} // namespace

TSendRFrm::TSendRFrm(const TDataSet& profile, QWidget* parent)
    : TSendRBaseFrm(u"SendRFrm"_s, profile, options(), columns(), parent)
{
}
