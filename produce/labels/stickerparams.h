// What a label row's parameters say: a value out of its Name=value; list, and a label-data
// value written in the row's Format, as the rows write formats ("%.2f kg", "dd/mm/yyyy").
#pragma once

#include <QDateTime>
#include <QString>
#include <stdexcept>
#include <variant>

// The value of parameter `name` in `text` ("FontSize=12;FontColor=Red;"): the name must stand
// whole, at the start or after a ";", so "Width" is not found inside "LineWidth". Empty when the
// name is absent or no ";" ends its value.
QString GetInstParam(const QString& text, const QString& name);

// A Format the value cannot be written in.
class TStickerFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// `format` with its one argument written in: "%d", "%.2f", "%8.3n", "%x", "%e", "%g", "%s",
// "%-6d", "%0:s", "%%"; the text around is kept. An integer takes every one of them, a
// floating value all but d, u and x. Numbers are written with "." whatever the locale.
// Throws TStickerFormatError.
QString FormatStickerNumber(const QString& format, const std::variant<qint64, double>& value);
// `pattern` as the date-time formatting of the rows: d dd ddd dddd, m mm mmm mmmm (minutes
// right after an hour), yy yyyy, h hh, n nn, s ss, z zzz, am/pm, a/p, ddddd (the short date),
// t tt, c, quoted text kept as it stands; "/" and ":" are the date and time separators.
QString FormatStickerDateTime(const QString& pattern, const QDateTime& value);
