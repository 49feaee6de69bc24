// Any bytes as an ephemeris file: Open must refuse or accept without reading out of
// bounds, and an accepted file must give the Moon anywhere in its span.
#include <cstddef>
#include <cstdint>

#include "moon/jpl_ephemeris.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvalin::JplEphemeris eph;
  if (eph.Open({data, size}) != orvalin::JplError::kNone)
    return 0;
  const orvalin::JplLayout& layout = eph.Layout();
  orvalin::MoonState state;
  for (const double part : {0.0, 0.37, 0.5, 0.999, 1.0}) {
    eph.Moon({layout.start_jd, (layout.end_jd - layout.start_jd) * part}, state);
  }
  return 0;
}
