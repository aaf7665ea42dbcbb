// Invoice amounts: three decimals, a half going to the even neighbour, the product or quotient
// kept in extended precision until it is rounded.
#pragma once

#include <cmath>

inline double round3(long double value)
{
    const long double scaled = value * 1000.0L;
    const long double whole = std::floor(scaled);
    const long double rest = scaled - whole;
    long double rounded = whole;
    if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0))
        rounded = whole + 1;
    return double(rounded / 1000.0L);
}
