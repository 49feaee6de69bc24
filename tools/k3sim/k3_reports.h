// The K3's reports, byte for byte: what it answers to a query and what it sends unasked
// in auto-info mode are the same strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "k3sim/k3_state.h"

namespace orvalin::k3sim {

// `name` and `value` as `digits` zero-padded digits: ("KS", 20, 3) -> "KS020;".
std::string NumberReport(std::string_view name, std::int64_t value, int digits);

// "FA" or "FB" and eleven digits of hertz.
std::string VfoAReport(const K3State& state);
std::string VfoBReport(const K3State& state);

// The 38-byte general report "IF[f]*****+yyyyrx*00tmvspbd1*;" (* a space): operating
// frequency, RIT/XIT offset (RO) and switches, transmit, mode, receive VFO,
// scan (never), split, band change (only from K22 on: `band_change`) and DATA sub-mode
// (only from K31 on). While REV is held, or in split transmit, the operating VFO is B.
std::string InfoReport(const K3State& state, bool band_change = false);

}  // namespace orvalin::k3sim
