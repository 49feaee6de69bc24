// The Moon from the station at one instant, as a Moon model computes it.
#pragma once

namespace orvalin {

struct MoonSighting {
  double topo_ra = 0.0;     // topocentric right ascension, deg
  double topo_dec = 0.0;    // topocentric declination, deg
  double lst = 0.0;         // local sidereal time, h (0..24)
  double hour_angle = 0.0;  // deg (-180..180)
  double azimuth = 0.0;     // deg (0..360 from north through east)
  double elevation = 0.0;   // deg
  double gal_lon = 0.0;     // galactic longitude of the geocentric direction, deg (0..360)
  double gal_lat = 0.0;     // galactic latitude of the geocentric direction, deg
  double range_rate = 0.0;  // km/s, positive while the distance grows
  double distance = 0.0;    // geocentric distance, km
};

}  // namespace orvalin
