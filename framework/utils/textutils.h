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

// The "%w.dn" format: `decimals` fixed decimals with thousands separators, right-aligned in
// `width` characters.
QString FormatN(double value, int width, int decimals);
// A number by a display mask such as "###,##0.#": a "," anywhere groups thousands, the "0"s
// after the "." are decimals always shown and the "#"s ones shown when not 0; "." in every
// language, as the protocols' numbers.
QString FormatFloat(const QString& mask, double value);
