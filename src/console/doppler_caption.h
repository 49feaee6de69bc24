// What the Doppler figure of the main window is, written beside it: its unit, which shift
// it is in the Doppler mode in use, and the band it is computed for.
#pragma once

#include <string>
#include <string_view>

#include "moon/eme_doppler.h"

namespace orvalin {

// "Hz, own echo, 3 cm"; "Hz, DX FN20's signal, 3 cm" (the DX station's locator as Setup
// holds it; "DX signal" without a valid one); "Hz, receive on the Moon's frequency, 3 cm".
// The band is the amateur band `frequency` (Hz) lies in, or its MHz rounded ("1000 MHz")
// outside them.
std::string DopplerCaption(DopplerMode mode, std::string_view dx_grid, double frequency);

}  // namespace orvalin
