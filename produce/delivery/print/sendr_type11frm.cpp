/*
 * Describes the warehouse transfer to the base form, which builds and prints the page from the
 * name, options and columns given by the constructor.
 */
#include "sendr_type11frm.h"

using namespace Qt::StringLiterals;

namespace {
TSendRBaseFrm::Options options()
{
    TSendRBaseFrm::Options options;
    options.transferLines = true;
    return options;
}

// Field, title, width, the line's mask, the sum's mask (none: no sum), a tick.
QList<TSendRBaseFrm::Column> columns()
{
    // Listed from the right edge leftwards: the product name is rightmost, the pallet number
    // leftmost, 718 pixels together.
    return {
        {u"LuMarketerProductCode"_s, u"מוצר"_s, 260, {}, {}, false},
        {u"LuMarketerProductCode2"_s, u"קוד מוצר"_s, 90, {}, {}, false},
        {u"Amount"_s, u"כמות"_s, 110, {}, u"###,##0"_s, false},
        {u"PalletsNo"_s, u"משטחים"_s, 110, {}, u"###,##0"_s, false},
        {u"PalletNo"_s, u"מס' משטח"_s, 148, {}, {}, false},
    };
}
} // namespace

TSendR_Type11Frm::TSendR_Type11Frm(const TDataSet& profile, QWidget* parent)
    : TSendRBaseFrm(u"SendR_Type11Frm"_s, profile, options(), columns(), parent)
{
}
