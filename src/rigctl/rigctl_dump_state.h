// The answer to "\dump_state": what Hamlib's network rig reads at its open to learn what
// the radio can do. Pure.
#pragma once

#include <string>
#include <string_view>

namespace orvalin {

// The K3 as this server offers it: its modes, the frequencies it can be tuned to
// (k3_tuning_ranges.h, transverter bands included), its filters, RIT and XIT (offset and
// on/off), the levels RFPOWER, KEYSPD and AGC (and STRENGTH, read only), PTT over CAT: exactly what
// it serves. The block without its last "\n".
std::string RigctlDumpState();

// The mode's normal passband, in hertz, as the dump declares it (the first filter listed
// for the mode, as Hamlib takes it); 0 for a token it does not know.
int RigctlNormalPassbandHz(std::string_view token);

}  // namespace orvalin
