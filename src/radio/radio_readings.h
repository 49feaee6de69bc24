// What the K3 last said of its state, each value with the time its report was read, so
// that a reader can tell how old it is. Every report updates it, asked or not (the
// program's own queries, auto-information, the rig-control port's polls). Plain data, on
// the user-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/clock.h"

namespace orvalin {

template <typename T>
struct Reading {
  std::optional<T> value;  // none before the first well-formed report
  UtcNow received{0, 0};   // when the receive thread read that report
};

struct RadioReadings {
  Reading<std::int64_t> vfo_a_hz;  // "FA"
  Reading<std::int64_t> vfo_b_hz;  // "FB"
  Reading<int> mode_a;             // "MDn": the K3's mode digit
  Reading<int> mode_b;             // "MD$n"
  Reading<int> bandwidth_a_hz;     // "BWnnnn", tens of hertz on the line
  Reading<int> bandwidth_b_hz;     // "BW$nnnn"
  Reading<bool> split;             // "FTn"
  Reading<bool> transmitting;      // "TQn"
  Reading<int> cw_speed;           // "KSnnn", words per minute
  Reading<int> data_mode;          // "DTn": the DATA sub-mode, 0 DATA A
  Reading<int> power_watts;        // "PCnnn"; "PCnnnx" in K22 (x 1: watts, 0: tenths)
  Reading<int> agc;                // "GTnnn": 000 off, 002 fast, 004 slow
  Reading<bool> rit;               // "RTn"
  Reading<bool> xit;               // "XTn"
  Reading<int> rit_offset_hz;      // "RO+nnnn", "RO-nnnn": RIT and XIT share it
  Reading<int> keyer_buffer;       // "KYn": 1 while the CW text buffer is nearly full
  Reading<int> s_meter;            // "SMHnnn": the high-resolution S-meter
  // When the K3 last answered "?;" (it refused a command, and does not say which).
  UtcNow refused{0, 0};
};

// Takes `response` (the text before ";") into `readings` when it is one of the reports
// above in its exact form; anything else (another report, noise, a cut-off reply) leaves
// them as they are.
void TakeReport(std::string_view response, UtcNow received, RadioReadings& readings);

// Milliseconds from `earlier` to `later`; negative when the clock went back in between.
std::int64_t MillisecondsBetween(UtcNow earlier, UtcNow later);

}  // namespace orvalin
