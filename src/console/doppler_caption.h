// What the Doppler figure of the main window is, written beside it: its unit and that it
// is the shift of the station's own echo on the band in use.
#pragma once

#include <string>

namespace orvalin {

// "Hz, own echo, 23 cm": the amateur band `frequency` (Hz) lies in, from 6 m to 6 mm, or
// its MHz rounded ("Hz, own echo, 1000 MHz") outside them.
std::string DopplerCaption(double frequency);

}  // namespace orvalin
