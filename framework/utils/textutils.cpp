/*
 * Converts text to and from bytes and lays out numbers for display. The two code page functions
 * share one table, read directly by index when decoding and searched by value when encoding.
 * FormatFloat works in stages: it splits the format into sections, picks one by the sign of the
 * value, has formatSection lay out the magnitude, and adds a minus sign itself where one is due.
 * Nothing here throws on bad input of its own accord; characters that do not fit are replaced,
 * skipped or copied as text.
 */
#include "textutils.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Serves both as the mark of an empty slot in the table and as the character such a byte decodes
// to.
constexpr char16_t kNone = 0xFFFD;

// Code page 1255, bytes 0x80 to 0xFF; kNone where the code page assigns nothing.
constexpr std::array<char16_t, 128> kHighHalf = {
    // 0x80
    0x20AC, kNone, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, kNone, 0x2039, kNone, kNone, kNone, kNone,
    // 0x90
    kNone, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, kNone, 0x203A, kNone, kNone, kNone, kNone,
    // 0xA0: Latin-1 but the sheqel sign at 0xA4 and the multiplication sign at 0xAA
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AA, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00D7, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    // 0xB0: Latin-1 but the division sign at 0xBA
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00F7, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    // 0xC0: vowel points and cantillation marks
    0x05B0, 0x05B1, 0x05B2, 0x05B3, 0x05B4, 0x05B5, 0x05B6, 0x05B7,
    0x05B8, 0x05B9, 0x05BA, 0x05BB, 0x05BC, 0x05BD, 0x05BE, 0x05BF,
    // 0xD0: punctuation and Yiddish ligatures
    0x05C0, 0x05C1, 0x05C2, 0x05C3, 0x05F0, 0x05F1, 0x05F2, 0x05F3,
    0x05F4, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
    // 0xE0: the letters alef to tav
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7,
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF,
    // 0xF0
    0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7,
    0x05E8, 0x05E9, 0x05EA, kNone, kNone, 0x200E, 0x200F, kNone,
};

char encode1255(char16_t c)
{
    if (c < 0x80)
        return char(c);
    // The letters run in the same order in Unicode and in the code page, so an offset replaces the
    // search: 0x05D1 gives 0xE1.
    if (c >= 0x05D0 && c <= 0x05EA)   // the common case in our texts
        return char(0xE0 + (c - 0x05D0));
    // Without this test U+FFFD would match the first empty slot and come out as byte 0x81 instead
    // of '?'. For a real match the index gives the byte: 0x20AA sits at index 36, hence 0xA4.
    if (c != kNone) {
        for (size_t i = 0; i < kHighHalf.size(); ++i)
            if (kHighHalf[i] == c)
                return char(0x80 + i);
    }
    return '?';
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
} // namespace

QString PadLeft(const QString& text, int length, QChar fill)
{
    if (length <= 0)
        return {};
    // The cut keeps the front of the text: with length 3 and fill '0', "12345" gives "123" and "7"
    // gives "007".
    if (text.size() >= length)
        return text.left(length);
    return QString(length - text.size(), fill) + text;
}

QByteArray HexToBytes(const QString& hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    // Pairs stay at even positions even after a bad one: "4G41" drops "4G" and gives the single
    // byte 0x41. Stray separators are therefore not skipped over; they shift the pairing.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int high = hexDigit(hex[i].unicode());
        const int low = hexDigit(hex[i + 1].unicode());
        if (high >= 0 && low >= 0)
            bytes.append(char(high * 16 + low));
    }
    return bytes;
}

// The result has as many bytes as the text has UTF-16 units, so a character outside the basic
// plane, stored as two units, becomes two '?'.
QByteArray WideStringToBytes(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = encode1255(text[i].unicode());
    return bytes;
}

QString Cp1255ToString(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // A plain char may be signed, and bytes from 0x80 up would then be negative and spoil the
        // index. As uchar, 0xE0 reads slot 96, the letter alef.
        const auto b = uchar(bytes[i]);
        out[i] = QChar(b < 0x80 ? char16_t(b) : kHighHalf[b - 0x80]);
    }
    return text;
}

// The width is a minimum: 1234.5 with width 10 and 2 decimals gives "1,234.50" behind two spaces,
// and a longer number is not cut.
QString FormatN(double value, int width, int decimals)
{
    return QLocale(QLocale::English).toString(value, 'f', decimals).rightJustified(width, u' ');
}

namespace {
// The sections of a format, split at ";" outside quotes.
QStringList formatSections(const QString& format)
{
    // Starts with one empty section, so the result is never empty and FormatFloat can rely on
    // sections[0].
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << QString();
            continue;
        }
        // Quotes are kept in the section, because formatSection reads them again to tell literal
        // text from placeholders.
        sections.last() += c;
    }
    return sections;
}

// Lays out the magnitude alone; the sign is left to FormatFloat. One pass over the section counts
// placeholders and gathers the text around them, then the number is built from the counts.
// "#,##0.00" with 1234.5 counts one integer zero and two fixed decimals, and gives "1,234.50".
QString formatSection(const QString& section, double value)
{
    QString prefix, suffix;
    int integerZeros = 0, minDecimals = 0, maxDecimals = 0;
    bool seenDigit = false, afterPoint = false, grouped = false;
    QChar quote;
    for (const QChar c : section) {
        QString& literal = seenDigit ? suffix : prefix;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (!suffix.isEmpty()) {   // placeholders after the text behind the number are text
                suffix += c;
                continue;
            }
            seenDigit = true;
            if (afterPoint) {
                ++maxDecimals;
                // The last "0" decides how many decimals are fixed, so "#" before it counts too:
                // ".#0" always shows two.
                if (c == u'0')
                    minDecimals = maxDecimals;
            } else if (c == u'0') {
                ++integerZeros;
            }
        } else if (c == u'.' && suffix.isEmpty() && !afterPoint) {
            afterPoint = true;
            seenDigit = true;
        } else if (c == u',' && suffix.isEmpty() && !afterPoint) {
            grouped = true;
        } else {
            literal += c;
        }
    }
    if (!seenDigit)
        return prefix;
    const double scale = std::pow(10.0, maxDecimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    QString digits = QString::number(rounded, 'f', maxDecimals);
    QString integer = digits.section(u'.', 0, 0);
    QString fraction = maxDecimals > 0 ? digits.section(u'.', 1, 1) : QString();
    // Drops zeros just from the optional places: "0.0##" turns 1.5 into "1.500", then "1.5".
    while (fraction.size() > minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // Without a "0" before the point a lone zero disappears, so "#.##" shows 0.5 as ".5".
    if (integer == QLatin1String("0") && integerZeros == 0)
        integer.clear();
    while (integer.size() < integerZeros)
        integer.prepend(u'0');
    // Runs after the zero padding, so padded zeros are grouped as well: "0,000" shows 7 as
    // "0,007".
    if (grouped)
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, u',');
    QString text = integer;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return prefix + text + suffix;
}
} // namespace

QString FormatFloat(const QString& format, double value)
{
    const QStringList sections = formatSections(format);
    const auto section = [&](int i) {
        // An empty section falls back on the first one, so "0;(0);" shows zero as "0".
        return i < sections.size() && !sections[i].isEmpty() ? sections[i] : sections[0];
    };
    if (sections.size() >= 3 && value == 0)
        return formatSection(section(2), 0);
    if (value < 0 && sections.size() >= 2)
        return formatSection(section(1), value);
    // The sign waits for the rounded text: with "0.00", -0.004 gives "0.00" and stays bare, while
    // -0.006 gives "0.01" and becomes "-0.01".
    const QString text = formatSection(sections[0], value);
    // A value that rounds to nothing shows no sign.
    const bool nothing = std::all_of(text.begin(), text.end(), [](QChar c) { return !c.isDigit() || c == u'0'; });
    return value < 0 && !nothing ? u'-' + text : text;
}
