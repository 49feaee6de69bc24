// The amateur bands, 160 m to 4 mm, in one table: the edges are the widest allocation of
// any of the three IARU regions (4 m from 69.9 MHz, 1.25 m from 219 MHz, 4 mm from
// 75.5 GHz); 4 mm is the last band eleven digits of "FA" carry. The band the program
// follows, the rig-control port's tuning ranges above the K3's own coverage
// (rigctl/k3_tuning_ranges.h) and whether a split crosses bands all come from it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orvalin {

struct AmateurBand {
  std::int64_t low_hz;
  std::int64_t high_hz;   // included
  std::string_view name;  // by wavelength, as operators name it: "23 cm"
};

inline constexpr std::int64_t kBandMhz = 1'000'000;

// Ascending, none overlapping.
inline constexpr AmateurBand kAmateurBands[] = {
    {1'800'000, 2'000'000, "160 m"},
    {3'500'000, 4'000'000, "80 m"},
    {5'250'000, 5'450'000, "60 m"},
    {7'000'000, 7'300'000, "40 m"},
    {10'100'000, 10'150'000, "30 m"},
    {14'000'000, 14'350'000, "20 m"},
    {18'068'000, 18'168'000, "17 m"},
    {21'000'000, 21'450'000, "15 m"},
    {24'890'000, 24'990'000, "12 m"},
    {28'000'000, 29'700'000, "10 m"},
    {50 * kBandMhz, 54 * kBandMhz, "6 m"},
    {69'900'000, 70'500'000, "4 m"},
    {144 * kBandMhz, 148 * kBandMhz, "2 m"},
    {219 * kBandMhz, 225 * kBandMhz, "1.25 m"},
    {420 * kBandMhz, 450 * kBandMhz, "70 cm"},
    {902 * kBandMhz, 928 * kBandMhz, "33 cm"},
    {1240 * kBandMhz, 1300 * kBandMhz, "23 cm"},
    {2300 * kBandMhz, 2450 * kBandMhz, "13 cm"},
    {3300 * kBandMhz, 3500 * kBandMhz, "9 cm"},
    {5650 * kBandMhz, 5925 * kBandMhz, "6 cm"},
    {10'000 * kBandMhz, 10'500 * kBandMhz, "3 cm"},
    {24'000 * kBandMhz, 24'250 * kBandMhz, "1.2 cm"},
    {47'000 * kBandMhz, 47'200 * kBandMhz, "6 mm"},
    {75'500 * kBandMhz, 81'000 * kBandMhz, "4 mm"},
};

// The lowest band the program follows: from 6 m up the K3 reports in "FA" the RF
// frequency of the band it is on (its own 6 m and 2 m, the bands of its transverters).
inline constexpr std::int64_t kLowestFollowedHz = 50 * kBandMhz;

// The band `hz` lies in, edges included, HF as well; null outside every band.
const AmateurBand* AmateurBandOf(std::int64_t hz);

// The band from 6 m up that `hz` lies in, edges included; null below 6 m and outside
// every band.
const AmateurBand* BandOf(double hz);

}  // namespace orvalin
