// The frequencies a K3 can be tuned to: its own coverage, and the transverter bands it
// tunes through its XVTR menu, which shows and takes the RF frequency: the amateur bands
// above 54 MHz of radio/amateur_bands.h. A client's set
// outside them never reaches the radio, and "\dump_state" declares the same ranges.
// Pure.
#pragma once

#include <cstdint>
#include <span>

namespace orvalin {

struct FrequencyRange {
  std::int64_t low_hz;
  std::int64_t high_hz;  // included
};

// In ascending order, none overlapping.
std::span<const FrequencyRange> K3TuningRanges();

// The K3's own receiver coverage (the first two ranges above) and where its own
// transmitter starts.
inline constexpr std::int64_t kK3LowestHz = 500'000;
inline constexpr std::int64_t kK3LowestTransmitHz = 1'800'000;

// True when `hz` lies in one of K3TuningRanges().
bool IsK3TunableFrequency(std::int64_t hz);

// True when the K3 would operate `a_hz` and `b_hz` on one band, so that a split between
// them is no cross-band split: both in the same amateur band (HF, 6 m or a transverter
// band), or, outside the amateur bands, within k3::kSameBandHz of each other.
bool OnSameBand(std::int64_t a_hz, std::int64_t b_hz);

}  // namespace orvalin
