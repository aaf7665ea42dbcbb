/*
 * Describes the service bill to the base form, which does the layout and printing from the name,
 * options and columns passed up by the constructor.
 */
#include "sendr2frm.h"

using namespace Qt::StringLiterals;

namespace {
TSendRBaseFrm::Options options()
{
    TSendRBaseFrm::Options options;
    // Besides heading the lines, this field gives the report its title in the base's
    // QR1BeforePrint.
    options.headingField = u"CardHeader2"_s;
    options.vehicleLines = false;
    options.ownLogoForAnyMarketer = true;
    options.driverSignature = false;
    options.vatNotice = true;
    return options;
}

// Field, title, width, the line's mask, the sum's mask (none: no sum), a tick.
QList<TSendRBaseFrm::Column> columns()
{
    // The base lays these side by side without scaling, so a wider column must take its width from
    // another: together they make 718 pixels.
    return {
        {u"LuMarketerProductCode"_s, u"מוצר"_s, 230, {}, {}, false},
        {u"Amount"_s, u"כמות"_s, 65, {}, u"###,##0"_s, false},
        {u"Weight"_s, u"משקל"_s, 75, {}, u"###,##0.#"_s, false},
        {u"Price"_s, u"מחיר נטו"_s, 80, u"##0.000"_s, {}, false},
        {u"BrutoPrice"_s, u"מחיר ברוטו"_s, 80, u"##0.00"_s, {}, false},
        {u"DiscountPercent"_s, u"% הנחה"_s, 80, {}, {}, false},
        {u"LineTotal"_s, u"לתשלום"_s, 108, u"###,##0.00"_s, u"###,##0.00"_s, false},
    };
}
} // namespace

TSendR2Frm::TSendR2Frm(const TDataSet& profile, QWidget* parent)
    : TSendRBaseFrm(u"SendR2Frm"_s, profile, options(), columns(), parent)
{
}
