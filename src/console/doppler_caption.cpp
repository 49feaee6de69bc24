#include "console/doppler_caption.h"

#include <cmath>
#include <cstdio>

namespace orvalin {

namespace {

struct Band {
  double low_mhz;
  double high_mhz;
  const char* name;
};

// The amateur bands an EME station works (IARU band edges, widest of the three regions),
// so that the caption stays as short as the band's name.
constexpr Band kBands[] = {
    {50.0, 54.0, "6 m"},        {144.0, 148.0, "2 m"},        {219.0, 225.0, "1.25 m"},
    {420.0, 450.0, "70 cm"},    {902.0, 928.0, "33 cm"},      {1240.0, 1300.0, "23 cm"},
    {2300.0, 2450.0, "13 cm"},  {3300.0, 3500.0, "9 cm"},     {5650.0, 5925.0, "6 cm"},
    {10000.0, 10500.0, "3 cm"}, {24000.0, 24250.0, "1.2 cm"}, {47000.0, 47200.0, "6 mm"},
};

}  // namespace

std::string DopplerCaption(double frequency) {
  const std::string head = "Hz, own echo, ";
  const double mhz = frequency / 1e6;
  for (const Band& band : kBands) {
    if (mhz >= band.low_mhz && mhz <= band.high_mhz)
      return head + band.name;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.0f MHz", std::round(mhz));
  return head + text;
}

}  // namespace orvalin
