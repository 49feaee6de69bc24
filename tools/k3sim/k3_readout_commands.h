// What the simulated K3 shows rather than keeps: its meters, its displays, the band it is
// on and its text buffer. All are queries; DB also takes the VFO B display's sets.
#pragma once

#include <string_view>

#include "k3sim/k3_command_parts.h"

namespace orvalin::k3sim {

// "SM;" / "SM$;": the S-meter, "SMnnnn;" on the basic scale or, from K31 on, the extended
// one; "SMH;": the high-resolution reading "SMHnnn;". Drawn from `signal_db`; 0 while
// transmitting.
Reply SMeter(K3State& state, std::string_view argument, Effects& effects);

// "BG;": the bar graph in DOT mode, "BGnn;" 00-10, following the S-meter.
Reply Bargraph(K3State& state, std::string_view argument, Effects& effects);

// "SW;": the SWR, "SWnnn;" in tenths.
Reply SwrReading(const K3State& state);

// "DS;": VFO A's display, "DS" + eight characters + icon byte + flash byte + ";": the
// frequency in 10-Hz units (its last eight digits, '@' for a blank), the decimal points
// as bit 7 of the character right of them. Icons are not modelled: both bytes are 0x80
// (bit 7 is always set).
Reply VfoADisplay(K3State& state, std::string_view argument, Effects& effects);

// "DB;": VFO B's display as text, its frequency with the decimal points as '.'.
// "DBnn;" selects an alternate display 00-11 (remembered; the frequency is still shown),
// "DBc;" scrolls one character in (no effect here).
Reply VfoBDisplay(K3State& state, std::string_view argument, Effects& effects);

// "IC;": "IC" + five flag bytes, bit 7 always set: linked VFOs and VFO bands apart (b),
// VOX by mode group (c, d).
Reply Icons(K3State& state, std::string_view argument, Effects& effects);

// "BN;" / "BN$;": the band of VFO A / B, "BNnn;". Changing band by BN is not modelled.
Reply BandNumber(K3State& state, std::string_view argument, Effects& effects);

// "TB;": "TBtrrs;" with nothing left to send and nothing received: "TB000;".
Reply TextBuffer(K3State& state, std::string_view argument, Effects& effects);

}  // namespace orvalin::k3sim
