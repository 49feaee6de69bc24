// The text forms of numbers in the settings store. They never depend on the C locale:
// the store is written with '.' as the decimal point, whatever LC_NUMERIC says, and read
// with '.' or ',' (as an operator in a comma country types it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvalin {

// Leading blanks, an optional sign, then digits up to the first non-digit. No digits
// give 0; a number beyond the 32-bit range gives the nearest end of the range.
std::int32_t ParseStoredInt(std::string_view text);

// Leading blanks, an optional sign, then a decimal number ("45.4625", "45,4625", ".5",
// "1e3") up to the first character that cannot continue it; every ',' counts as a '.'.
// No number, "inf", "nan" or a value beyond the range of a double give 0.0.
double ParseStoredReal(std::string_view text);

// Six digits after '.', no exponent: the "%f" form. When six digits would change the
// value, as many as it takes to give it back exactly, so that a value read from the store
// is written back as it was.
std::string FormatStoredReal(double value);

}  // namespace orvalin
