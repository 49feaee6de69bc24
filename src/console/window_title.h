// The main window's titles: the start-up title, and the band suffix both titles carry.
// Every title names the band of the frequency in use when it is set.
#pragma once

#include <string>
#include <string_view>

namespace orvalin {

inline constexpr std::string_view kStartTitle = "Q7ZRV - Orvalin";
inline constexpr std::string_view kSetupTitle = "Orvalin";  // after the setup dialog

// "   23 cm" for exactly 1296 MHz, "   70 cm" for exactly 432 MHz, nothing for any other
// (auxiliary) frequency. `frequency` in Hz.
std::string BandSuffix(double frequency);

// The start title with the band of `frequency`: the title at start, and the base the mode
// buttons add their mode to.
std::string MainTitle(double frequency);

// The setup title with the band of `frequency`: the title the setup dialog leaves.
std::string SetupTitle(double frequency);

}  // namespace orvalin
