// The K3's VFO set, "FA"/"FB" with eleven digits of hertz, built from a frequency.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvalin {

// The highest frequency eleven digits carry.
inline constexpr std::int64_t kMaxVfoHz = 99'999'999'999;

// `letters` ("FA" or "FB"), eleven digits with leading zeros, ";". Below 10 GHz the first
// digit is the K3's leading 0. Nothing for a frequency the eleven digits cannot carry.
std::optional<std::string> VfoCommand(std::string_view letters, std::int64_t hz);

}  // namespace orvalin
