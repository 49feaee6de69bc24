// What the Doppler figure of the main window is, written beside it: its unit and that it
// is the shift of the station's own echo on the band in use.
#pragma once

#include <string>

namespace orvalin {

// "Hz, own echo, 23 cm" for exactly 1296 MHz, "..., 70 cm" for exactly 432 MHz (the two
// values the band buttons store), else "..., <n> MHz" of `frequency` (Hz) rounded.
std::string DopplerCaption(double frequency);

}  // namespace orvalin
