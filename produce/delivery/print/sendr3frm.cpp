/*
 * Describes the pack-type note to the base form through a name, options and columns; the base does
 * the rest.
 */
#include "sendr3frm.h"

using namespace Qt::StringLiterals;

namespace {
TSendRBaseFrm::Options options()
{
    TSendRBaseFrm::Options options;
    options.marketerLogos = true;
    // Neither field has a column, so the base sums them at the left end of the footer, where the
    // last four columns have no sums.
    options.footerSums = {{u"PalletsNo"_s, u"משטחים"_s, u"###,##0"_s}, {u"HatsNo"_s, u"כובעים"_s, u"###,##0"_s}};
    return options;
}

// Field, title, width, the line's mask, the sum's mask (none: no sum), a tick.
QList<TSendRBaseFrm::Column> columns()
{
    // The code must directly follow the name: for marketer 100 the name takes over its width, 169
    // + 50 = 219 pixels.
    return {
        {u"LuMarketerProductCode"_s, u"מוצר"_s, 169, {}, {}, false},
        {u"LuMarketerProductCode2"_s, u"קוד מוצר"_s, 50, {}, {}, false},
        {u"Amount"_s, u"כמות"_s, 55, {}, u"###,##0"_s, false},
        {u"Weight"_s, u"משקל"_s, 65, {}, u"###,##0.#"_s, false},
        {u"PalletNo"_s, u"מס' משטח"_s, 75, {}, {}, false},
        {u"LuPallet"_s, u"סוג משטח"_s, 95, {}, {}, false},
        {u"BrutoPrice"_s, u"מחיר"_s, 60, {}, {}, false},
        {u"LuPack"_s, u"סוג אריזה"_s, 149, {}, {}, false},
    };
}
} // namespace

TSendR3Frm::TSendR3Frm(const TDataSet& profile, QWidget* parent)
    : TSendRBaseFrm(u"SendR3Frm"_s, profile, options(), columns(), parent)
{
}
