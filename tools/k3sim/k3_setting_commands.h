// The simulated K3's receiver and transmitter settings beyond frequency and mode: the
// plain numeric ones of kNumericSettings, and those with forms of their own (IS, FW, TE).
#pragma once

#include <string_view>

#include "k3sim/k3_command_parts.h"

namespace orvalin::k3sim {

// Runs `name` (two letters) as one of kNumericSettings: the query answers the value (of
// the sub receiver after "$" where the setting has one), a set within range keeps it.
// "?;" (nullopt) when `name` is none of them.
Reply NumericSettingCommand(K3State& state, std::string_view name, std::string_view argument);

// The value of a setting of kNumericSettings by its key ("CW", "AG$"): as set, or its
// starting value. 0 for a key that is none of them.
int NumericSettingValue(const K3State& state, std::string_view key);

// "IS;" answers "IS nnnn;" (a space, then the passband centre in hertz); "IS nnnn;" sets
// it, "IS 9xxx;" centres it.
Reply IfShift(K3State& state, std::string_view argument, Effects& effects);

// "FW;": the filter bandwidth in 10-Hz units as BW gives it; in K22 without K31 the
// legacy form adds the filter number and a 0. "FWnnnn;" sets the bandwidth.
Reply FilterWidth(K3State& state, std::string_view argument, Effects& effects);

// "TEabcdefgh;": the transmit EQ, each of eight bands as "+nn" or "-nn" dB (-16..+16).
// The reference gives TE as a set only; "TE;" answering the values is our choice, so
// that a test can read them back.
Reply TransmitEq(K3State& state, std::string_view argument, Effects& effects);

}  // namespace orvalin::k3sim
