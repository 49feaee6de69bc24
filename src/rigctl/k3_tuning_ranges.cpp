#include "rigctl/k3_tuning_ranges.h"

#include <algorithm>
#include <cstdlib>

#include "radio/k3_commands.h"

namespace orvalin {
namespace {

constexpr std::int64_t kMHz = 1'000'000;
constexpr std::int64_t kGHz = 1'000 * kMHz;

constexpr FrequencyRange kRanges[] = {
    // The K3 itself (Owner's manual, specifications): 0.5-30 MHz and 48-54 MHz.
    {kK3LowestHz, 30 * kMHz},
    {48 * kMHz, 54 * kMHz},
    // Above 54 MHz only through a transverter band, which the operator sets on an amateur
    // band: the widest allocation of any ITU region, up to what FA's eleven digits carry.
    {69'900'000, 70'500'000},    // 4 m
    {144 * kMHz, 148 * kMHz},    // 2 m
    {222 * kMHz, 225 * kMHz},    // 1.25 m
    {420 * kMHz, 450 * kMHz},    // 70 cm
    {902 * kMHz, 928 * kMHz},    // 33 cm
    {1240 * kMHz, 1300 * kMHz},  // 23 cm
    {2300 * kMHz, 2450 * kMHz},  // 13 cm
    {3300 * kMHz, 3500 * kMHz},  // 9 cm
    {5650 * kMHz, 5925 * kMHz},  // 6 cm
    {10 * kGHz, 10'500 * kMHz},  // 3 cm
    {24 * kGHz, 24'250 * kMHz},  // 1.2 cm
    {47 * kGHz, 47'200 * kMHz},  // 6 mm
    {75'500 * kMHz, 81 * kGHz},  // 4 mm
};

// The amateur bands below 54 MHz, the widest allocation of any ITU region; above, the
// transverter bands of kRanges.
constexpr FrequencyRange kLowBands[] = {
    {1'800'000, 2'000'000},   {3'500'000, 4'000'000},   {5'250'000, 5'450'000},
    {7'000'000, 7'300'000},   {10'100'000, 10'150'000}, {14'000'000, 14'350'000},
    {18'068'000, 18'168'000}, {21'000'000, 21'450'000}, {24'890'000, 24'990'000},
    {28'000'000, 29'700'000}, {50'000'000, 54'000'000},
};

bool In(const FrequencyRange& range, std::int64_t hz) {
  return hz >= range.low_hz && hz <= range.high_hz;
}

// The amateur band holding `hz`, if any.
const FrequencyRange* BandOf(std::int64_t hz) {
  for (const FrequencyRange& band : kLowBands) {
    if (In(band, hz))
      return &band;
  }
  for (const FrequencyRange& band : std::span(kRanges).subspan(2)) {
    if (In(band, hz))
      return &band;
  }
  return nullptr;
}

}  // namespace

bool OnSameBand(std::int64_t a_hz, std::int64_t b_hz) {
  const FrequencyRange* a = BandOf(a_hz);
  const FrequencyRange* b = BandOf(b_hz);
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
