// Numbers that peers read as decimal text: "." whatever the locale, never an exponent.
#pragma once

#include <QLocale>
#include <QString>

// At most fifteen significant digits, so 0.3 x 1000 gives "300" and not "300.00000000000006".
inline QString DecimalText(double value)
{
    const double rounded = QString::number(value, 'g', 15).toDouble();
    return QLocale::c().toString(rounded, 'f', QLocale::FloatingPointShortest);
}
