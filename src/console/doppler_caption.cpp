#include "console/doppler_caption.h"

#include <cmath>
#include <cstdio>

namespace orvalin {

std::string DopplerCaption(double frequency) {
  const std::string head = "Hz, own echo, ";
  if (frequency == 1296000000.0)
    return head + "23 cm";
  if (frequency == 432000000.0)
    return head + "70 cm";
  char mhz[32];
  std::snprintf(mhz, sizeof mhz, "%.0f MHz", std::round(frequency / 1e6));
  return head + mhz;
}

}  // namespace orvalin
