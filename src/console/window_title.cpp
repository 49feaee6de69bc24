#include "console/window_title.h"

#include <utility>

#include "radio/amateur_bands.h"

namespace orvalin {

std::string BandSuffix(double frequency) {
  const AmateurBand* band = BandOf(frequency);
  return band ? "   " + std::string(band->name) : std::string();
}

std::string MainTitle(double frequency) {
  return std::string(kStartTitle) + BandSuffix(frequency);
}

std::string SetupTitle(double frequency) {
  return std::string(kSetupTitle) + BandSuffix(frequency);
}

std::string Retitled(std::string_view shown, double from, double to) {
  // The start title's call makes the two heads tell apart.
  for (const auto& [old_head, new_head] :
       {std::pair{MainTitle(from), MainTitle(to)}, std::pair{SetupTitle(from), SetupTitle(to)}}) {
    if (shown.starts_with(old_head))
      return new_head + std::string(shown.substr(old_head.size()));
  }
  return std::string(shown);
}

}  // namespace orvalin
