/*
 * Sets up the base form as a priced note: the constructor hands over a form name, a few options
 * and a column list, and the base builds and prints the page from these.
 */
#include "sendr1frm.h"

using namespace Qt::StringLiterals;

namespace {
TSendRBaseFrm::Options options()
{
    TSendRBaseFrm::Options options;
    // Lets the grower's own logo print whatever the marketer; without it the base shows that logo
    // only for marketers 0 and 6.
    options.ownLogoForAnyMarketer = true;
    return options;
}

// Field, title, width, the line's mask, the sum's mask (none: no sum), a tick.
QList<TSendRBaseFrm::Column> columns()
{
    return {
        {u"LuMarketerProductCode"_s, u"מוצר"_s, 160, {}, {}, false},
        {u"Amount"_s, u"כמות"_s, 45, {}, u"###,##0"_s, false},
        {u"Weight"_s, u"משקל"_s, 55, {}, u"###,##0.#"_s, false},
        {u"PalletsNo"_s, u"כמות משט."_s, 58, {}, u"###,##0"_s, false},
        {u"PalletNo"_s, u"מס' משטח"_s, 60, {}, {}, false},
        {u"LuPallet"_s, u"סוג משטח"_s, 75, {}, {}, false},
        {u"Price"_s, u"מחיר נטו"_s, 58, u"##0.000"_s, {}, false},
        {u"BrutoPrice"_s, u"מחיר ברוטו"_s, 70, u"##0.00"_s, {}, false},
        {u"DiscountPercent"_s, u"% הנחה"_s, 50, {}, {}, false},
        {u"LineTotal"_s, u"לתשלום"_s, 87, u"###,##0.00"_s, u"###,##0.00"_s, false},
    };
}
} // namespace

TSendR1Frm::TSendR1Frm(const TDataSet& profile, QWidget* parent)
    : TSendRBaseFrm(u"SendR1Frm"_s, profile, options(), columns(), parent)
{
}
