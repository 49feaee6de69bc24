// Text <-> number by the rules of the settings store, for every place that turns an
// operator's or the store's text into a setting. The program's locale plays no part:
// the store always holds '.' as the decimal point.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvalin {

// Leading blanks, an optional sign, then decimal digits up to the first non-digit.
// No digits give 0; a number beyond the 32-bit range is clamped to it.
std::int32_t ParseIntSetting(std::string_view text);

// Leading blanks, an optional sign, then a decimal real with '.' as the point (and an
// optional exponent), up to the first character that cannot continue it. No number, or
// one beyond the range of a double, gives 0.0; "inf" and "nan" are not numbers here.
double ParseRealSetting(std::string_view text);

// "%f": fixed notation, six decimals, '.' as the point.
std::string FormatRealSetting(double value);

}  // namespace orvalin
