/*
 * Checks membership in a comma-separated list and the splitting of one, each by a table of inputs.
 * Membership compares whole items, so "10" is not found in "110,210".
 */
#include "framework/utils/commalist.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(CommaList, MatchesWholeItemsOnly)
{
    struct Case { QString code, list; bool expected; };
    const Case cases[] = {
        {u"10"_s, u"110,210"_s, false},
        {u"10"_s, u"1,10"_s, true},
        {u"10"_s, u"10"_s, true},
        {u"10"_s, u"10,20"_s, true},
        {u"10"_s, u"5,10,20"_s, true},
        {u"10"_s, u"100,101"_s, false},
        {u"1"_s, u"10,11,21"_s, false},
        {u"10"_s, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.code + u" in "_s + c.list).toStdString());
        EXPECT_EQ(IsInCommaList(c.code, c.list), c.expected);
    }
}

TEST(CommaList, SplitKeepsEmptyItems)
{
    struct Case { QString text; QStringList items; };
    // An empty text gives no items at all, while each comma separates two places even if nothing
    // stands there: "1,2," gives three items, the last one empty.
    const Case cases[] = {
        {QString(), {}},
        {u"7"_s, {u"7"_s}},
        {u"1,2,"_s, {u"1"_s, u"2"_s, QString()}},
        {u",1,,2"_s, {QString(), u"1"_s, QString(), u"2"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SplitCommaList(c.text), c.items);
    }
}
