#include "rigctl/k3_tuning_ranges.h"

#include <algorithm>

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

}  // namespace

std::span<const FrequencyRange> K3TuningRanges() {
  return kRanges;
}

bool IsK3TunableFrequency(std::int64_t hz) {
  return std::ranges::any_of(kRanges, [hz](const FrequencyRange& range) {
    return hz >= range.low_hz && hz <= range.high_hz;
  });
}

}  // namespace orvalin
