#include "rigctl/k3_tuning_ranges.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "radio/amateur_bands.h"
#include "radio/k3_commands.h"

namespace orvalin {
namespace {

// The K3 itself (Owner's manual, specifications): 0.5-30 MHz and 48-54 MHz.
constexpr FrequencyRange kOwnCoverage[] = {{kK3LowestHz, 30 * kBandMhz},
                                           {48 * kBandMhz, 54 * kBandMhz}};
constexpr std::int64_t kOwnHighestHz = 54 * kBandMhz;

// Above its own coverage the K3 tunes only through a transverter band, which the operator
// sets on an amateur band: those of the one band table above 54 MHz.
constexpr bool AboveOwnCoverage(const AmateurBand& band) {
  return band.low_hz > kOwnHighestHz;
}

constexpr auto kRanges = [] {
  constexpr auto kTransverterBands =
      static_cast<std::size_t>(std::ranges::count_if(kAmateurBands, AboveOwnCoverage));
  std::array<FrequencyRange, std::size(kOwnCoverage) + kTransverterBands> ranges{};
  std::size_t next = 0;
  for (const FrequencyRange& range : kOwnCoverage)
    ranges[next++] = range;
  for (const AmateurBand& band : kAmateurBands) {
    if (AboveOwnCoverage(band))
      ranges[next++] = {band.low_hz, band.high_hz};
  }
  return ranges;
}();

}  // namespace

bool OnSameBand(std::int64_t a_hz, std::int64_t b_hz) {
  const AmateurBand* a = AmateurBandOf(a_hz);
  const AmateurBand* b = AmateurBandOf(b_hz);
  if (a != nullptr || b != nullptr)
    return a == b;
  return std::abs(a_hz - b_hz) <= k3::kSameBandHz;
}

std::span<const FrequencyRange> K3TuningRanges() {
  return kRanges;
}

bool IsK3TunableFrequency(std::int64_t hz) {
  return std::ranges::any_of(kRanges, [hz](const FrequencyRange& range) {
    return hz >= range.low_hz && hz <= range.high_hz;
  });
}

}  // namespace orvalin
