// Small text and byte routines: padding, hexadecimal, and the Hebrew code page that peers
// expect where they keep one byte per character.
#pragma once

#include <QByteArray>
#include <QString>

// `text` cut to `length` characters when longer, else `fill` repeated in front up to `length`.
QString PadLeft(const QString& text, int length, QChar fill);
// Each pair of characters read as a hexadecimal byte; a pair that is not hexadecimal is
// skipped, and an odd last character is ignored.
QByteArray HexToBytes(const QString& hex);
// One byte per UTF-16 unit in Windows code page 1255; a character the code page lacks
// becomes '?'. ASCII is unchanged.
QByteArray WideStringToBytes(const QString& text);
// The inverse: bytes in code page 1255 as text; a byte the code page leaves unassigned
// becomes U+FFFD.
QString Cp1255ToString(const QByteArray& bytes);
// A number by a display format of the system's screens: "0" a digit always shown, "#" one shown
// when it counts, "." the decimal point, "," (anywhere before it) thousands separated by ",";
// other text, or text in quotes, is copied. Up to three sections "positive;negative;zero" (the
// negative one without its sign). Rounded half away from zero; "." whatever the locale.
QString FormatFloat(const QString& format, double value);
// The "%w.dn" format: `decimals` fixed decimals with thousands separators, right-aligned in
// `width` characters.
QString FormatN(double value, int width, int decimals);
