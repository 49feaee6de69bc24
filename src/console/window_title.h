// The main window's titles: the start-up title, and the band suffix both titles carry.
// Every title names the band in use (the working frequency's) when it is set, and again
// when the K3 changes band.
#pragma once

#include <string>
#include <string_view>

namespace orvalin {

inline constexpr std::string_view kStartTitle = "Q7ZRV - Orvalin";
inline constexpr std::string_view kSetupTitle = "Orvalin";  // after the setup dialog

// "   23 cm" for a frequency (Hz) in the 23 cm band, and so for every amateur band from
// 6 m up (radio/amateur_bands.h); nothing outside them.
std::string BandSuffix(double frequency);

// The start title with the band of `frequency`: the title at start, and the base the mode
// buttons add their mode to.
std::string MainTitle(double frequency);

// The setup title with the band of `frequency`: the title the setup dialog leaves.
std::string SetupTitle(double frequency);

// `shown` (a start, setup or mode title for the band of `from`) for the band of `to`,
// with its mode kept; any other title as it is.
std::string Retitled(std::string_view shown, double from, double to);

}  // namespace orvalin
