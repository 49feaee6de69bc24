#include "console/window_title.h"

namespace orvalin {

std::string BandSuffix(double frequency) {
  // The band is read off the frequency by exact comparison: the setup dialog stores
  // exactly these two values for 23 cm and 70 cm.
  if (frequency == 1296000000.0)
    return "   23 cm";
  if (frequency == 432000000.0)
    return "   70 cm";
  return {};
}

std::string MainTitle(double frequency) {
  return std::string(kStartTitle) + BandSuffix(frequency);
}

std::string SetupTitle(double frequency) {
  return std::string(kSetupTitle) + BandSuffix(frequency);
}

}  // namespace orvalin
