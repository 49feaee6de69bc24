// The amateur bands from 6 m up, as an EME station's K3 reports them in "FA": its own (6 m,
// and 2 m with the internal transverter) and the bands of the transverters it drives, whose
// RF frequency the K3 reports when its XV menus are set up for them. Edges are the widest
// of the three IARU regions; 4 mm is the last band eleven digits of "FA" carry.
#pragma once

#include <string_view>

namespace orvalin {

struct AmateurBand {
  double low_hz;
  double high_hz;
  std::string_view name;  // by wavelength, as operators name it: "23 cm"
};

// The band `hz` lies in, edges included; null outside every band of the table.
const AmateurBand* BandOf(double hz);

}  // namespace orvalin
