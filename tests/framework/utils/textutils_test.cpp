/*
 * Checks the text helpers: padding, hex decoding, the Hebrew code page in both directions, and the
 * formatting of numbers. Most run through a table of inputs and expected results. The code page is
 * also tested by a round trip and by going through all 256 bytes, so a table entry changed in one
 * direction only is noticed.
 */
#include "framework/utils/textutils.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TextUtils, PadLeftCutsOrFills)
{
    struct Case { QString text; int length; QChar fill; QString expected; };
    // A text that is too long loses its end, not its start: "12345" cut to 3 is "123". A length of
    // zero or less gives an empty text.
    const Case cases[] = {
        {u"12345"_s, 3, u'0', u"123"_s},
        {u"7"_s, 3, u'0', u"007"_s},
        {u"abc"_s, 3, u'x', u"abc"_s},
        {QString(), 2, u' ', u"  "_s},
        {u"7"_s, 0, u'0', QString()},
        {u"7"_s, -1, u'0', QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " to " + std::to_string(c.length));
        EXPECT_EQ(PadLeft(c.text, c.length, c.fill), c.expected);
    }
}

TEST(TextUtils, HexToBytesSkipsBadPairs)
{
    struct Case { QString hex; QByteArray bytes; };
    // Pairs are taken at fixed places, so a bad one does not shift the rest: "zz41 142" is read as
    // zz, 41, " 1", 42.
    const Case cases[] = {
        {u"00ff7F80"_s, QByteArray("\x00\xff\x7f\x80", 4)},
        {u"0G41"_s, "A"},       // "0G" is skipped, not read as 0
        {u"zz41 142"_s, "AB"},  // so are "zz" and " 1"
        {u"414"_s, "A"},        // the odd last character is dropped
        {u"-1+1"_s, ""},
        {QString(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex.toStdString());
        EXPECT_EQ(HexToBytes(c.hex), c.bytes);
    }
}

TEST(TextUtils, HebrewCodePageEncodesAndDecodes)
{
    struct Case { QString text; QByteArray bytes; };
    // "\xa4" and "5" are separate literals because a hex escape takes every hex digit after it.
    // The last case has three characters but four UTF-16 units, the tomato being a surrogate pair.
    const Case cases[] = {
        {u"Aa 1"_s, "Aa 1"},
        {u"אבת"_s, "\xe0\xe1\xfa"},
        {u"₪5 × €"_s, "\xa4" "5 \xaa \x80"},
        {u"\u05E9\u05B8\u05C1\u05BE\u200F"_s, "\xf9\xc8\xd1\xce\xfe"},   // letter, points, maqaf, RLM
        // Outside the code page: one '?' per UTF-16 unit, so lengths still match.
        {u"éЖ\U0001F345"_s, "????"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(WideStringToBytes(c.text), c.bytes);
    }
    const QString greeting = u"שלום, עולם! גִּדְעוֹן 12.50 ₪ \u200Eתשפ\"ד\u05F3"_s;
    EXPECT_EQ(Cp1255ToString(WideStringToBytes(greeting)), greeting);
}

TEST(TextUtils, HebrewCodePageTableIsOneToOne)
{
    int unassigned = 0;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const QByteArray byte(1, char(b));
        const QString text = Cp1255ToString(byte);
        ASSERT_EQ(text.size(), 1);
        // U+FFFD marks a byte with no character, so there is nothing to encode back.
        if (text[0] == QChar(0xFFFD)) {
            ++unassigned;
            continue;
        }
        EXPECT_EQ(WideStringToBytes(text), byte);
    }
    // 0x81 0x8A 0x8C-0x90 0x9A 0x9C-0x9F 0xD9-0xDF 0xFB 0xFC 0xFF
    EXPECT_EQ(unassigned, 22);
}

TEST(TextUtils, FormatFloatByTheScreensDisplayFormats)
{
    struct Case { const char* format; double value; const char* text; };
    // A # shows a digit only when needed and a 0 always, so 0.04 by "#,###.#" leaves nothing. The
    // double nearest 2.005 lies just below it, yet must round up to 2.01. Sections after
    // semicolons are for negative and zero values; the negative one supplies its own sign, so -3.5
    // gives "(3.50)".
    const Case cases[] = {
        {"###,##0.##", 1234567.891, "1,234,567.89"},
        {"###,##0.##", 0, "0"},
        {"###,##0.##", 12.5, "12.5"},
        {"#,###.#", 0.04, ""},
        {"0.00", 2.005, "2.01"},          // half away from zero
        {"0.00", -2.005, "-2.01"},
        {"0.00", -0.001, "0.00"},          // nothing left to carry a sign
        {"##0.#", 7, "7"},
        {"000", 7, "007"},
        {"0.000", 1234.5678, "1234.568"},
        {"0.00;(0.00)", -3.5, "(3.50)"},
        {"0.0;-0.0;'none'", 0, "none"},
        {"0.00 'kg'", 1.5, "1.50 kg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.format), c.value), QString::fromLatin1(c.text)) << c.value;
    }
}

TEST(TextUtils, FixedDecimalsRightAligned)
{
    // "12.5" is four characters, so three spaces fill it to 7. "1,234.5" is longer than 5 and is
    // not cut.
    EXPECT_EQ(FormatN(12.5, 7, 1), u"   12.5"_s);
    EXPECT_EQ(FormatN(1234.5, 5, 1), u"1,234.5"_s);
}
