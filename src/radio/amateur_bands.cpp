#include "radio/amateur_bands.h"

namespace orvalin {

namespace {

constexpr double kMhz = 1e6;

constexpr AmateurBand kBands[] = {
    {50.0 * kMhz, 54.0 * kMhz, "6 m"},        {70.0 * kMhz, 70.5 * kMhz, "4 m"},
    {144.0 * kMhz, 148.0 * kMhz, "2 m"},      {219.0 * kMhz, 225.0 * kMhz, "1.25 m"},
    {420.0 * kMhz, 450.0 * kMhz, "70 cm"},    {902.0 * kMhz, 928.0 * kMhz, "33 cm"},
    {1240.0 * kMhz, 1300.0 * kMhz, "23 cm"},  {2300.0 * kMhz, 2450.0 * kMhz, "13 cm"},
    {3300.0 * kMhz, 3500.0 * kMhz, "9 cm"},   {5650.0 * kMhz, 5925.0 * kMhz, "6 cm"},
    {10000.0 * kMhz, 10500.0 * kMhz, "3 cm"}, {24000.0 * kMhz, 24250.0 * kMhz, "1.2 cm"},
    {47000.0 * kMhz, 47200.0 * kMhz, "6 mm"}, {76000.0 * kMhz, 81000.0 * kMhz, "4 mm"},
};

}  // namespace

const AmateurBand* BandOf(double hz) {
  for (const AmateurBand& band : kBands) {
    if (hz >= band.low_hz && hz <= band.high_hz)
      return &band;
  }
  return nullptr;
}

}  // namespace orvalin
