#include "radio/amateur_bands.h"

namespace orvalin {

const AmateurBand* AmateurBandOf(std::int64_t hz) {
  for (const AmateurBand& band : kAmateurBands) {
    if (hz >= band.low_hz && hz <= band.high_hz)
      return &band;
  }
  return nullptr;
}

const AmateurBand* BandOf(double hz) {
  for (const AmateurBand& band : kAmateurBands) {
    if (band.low_hz >= kLowestFollowedHz && hz >= static_cast<double>(band.low_hz) &&
        hz <= static_cast<double>(band.high_hz)) {
      return &band;
    }
  }
  return nullptr;
}

}  // namespace orvalin
