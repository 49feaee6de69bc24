// The Earth's orientation by the IAU 2006 precession and IAU 2000A nutation models (through
// ERFA), without polar motion, and the station on the WGS84 ellipsoid.
//
// The precession-nutation matrix costs about 90 microseconds, so it is kept for instants
// within a minute of the one it was made for: in a minute precession and nutation turn the
// frame by at most about 0.2 milliarcseconds, the size of the model's own uncertainty.
// The Earth rotation angle is computed afresh for every instant.
#pragma once

#include "moon/jpl_ephemeris.h"
#include "moon/vector3.h"

namespace orvalin {

// Rotation rate of the Earth in radians per second of UT1 (rate of the Earth rotation angle).
inline constexpr double kEarthRotationRate = 7.292115146706979e-5;

class EarthOrientation {
 public:
  // Brings the matrix to `tt` unless it was made for an instant within a minute of it.
  void Update(JulianDate tt);
  // Greenwich apparent sidereal time in radians, 0 to 2 pi, at `ut1`, with the equation of
  // the origins of the last Update.
  double ApparentSiderealTime(JulianDate ut1) const;
  // A vector with GCRS (ICRF) axes turned into the true equator and equinox of date.
  Vector3 ToTrueOfDate(const double gcrs[3]) const;

 private:
  double matrix_[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double equation_of_origins_ = 0.0;
  JulianDate made_for_;
  bool valid_ = false;
};

// Station on the WGS84 ellipsoid in the terrestrial frame, km; longitude east and geodetic
// latitude in degrees, height above the ellipsoid in metres.
Vector3 StationOnEllipsoid(double longitude, double latitude, double height);

// The terrestrial vector `station` in the true equator and equinox of date, for the
// Greenwich apparent sidereal time `gast` (radians).
Vector3 StationOfDate(const Vector3& station, double gast);

}  // namespace orvalin
