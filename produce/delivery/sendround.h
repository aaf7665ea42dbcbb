// The rounding of delivery-note quantities: a half goes to the even neighbour (2.5 to 2, 3.5 to 4).
#pragma once

#include <cmath>

inline double RoundHalfEven(double value)
{
    const double whole = std::floor(value);
    const double rest = value - whole;
    if (rest > 0.5)
        return whole + 1;
    if (rest < 0.5)
        return whole;
    return std::fmod(whole, 2.0) == 0 ? whole : whole + 1;
}

// A half goes up (6.5 to 7); the tiny error of a sum such as 6.1 + 0.4 does not count.
inline double RoundHalfUp(double value)
{
    return std::floor(std::round(value * 1e6) / 1e6 + 0.5);
}
