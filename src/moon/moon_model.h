// What the Doppler tick asks of a Moon ephemeris, so that the analytic theory and the
// precise ephemeris can stand behind one reference. Inputs as CMoonEphemeris::Compute
// takes them (degrees, longitude east positive); the units of the result are in
// moon_sighting.h.
#pragma once

#include <limits>

#include "moon/moon_sighting.h"
#include "moon/vector3.h"

namespace orvalin {

class MoonModel {
 public:
  virtual ~MoonModel() = default;
  virtual MoonSighting Compute(int year, int month, int day, double ut_hours, double longitude,
                               double latitude) = 0;
  // Station-Moon distance of the latest Compute, km.
  virtual double Range() const = 0;
  // Station height above the ellipsoid for later Computes, metres; a model with a fixed
  // station height (the analytic theory's 600 m) ignores it.
  virtual void SetStationHeight(double /*metres*/) {}

  // For the light paths between stations (moon/light_path.h): fixes a UTC instant and the
  // frame of date the two calls below answer in. False when the model cannot serve the
  // instant or the few seconds either side of it (and always for a model without paths);
  // the two calls then give NaN.
  virtual bool BeginPath(int /*year*/, int /*month*/, int /*day*/, double /*ut_hours*/) {
    return false;
  }
  // The Moon's geocentric place and velocity `seconds` after that instant (a few seconds
  // either way).
  virtual Motion MoonAt(double /*seconds*/) { return NoMotion(); }
  // A station's place and velocity `seconds` after that instant: degrees, longitude east,
  // geodetic latitude; height in metres (a model with a fixed station height ignores it).
  virtual Motion StationAt(double /*longitude*/, double /*latitude*/, double /*height*/,
                           double /*seconds*/) {
    return NoMotion();
  }

 protected:
  static Motion NoMotion() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {{nan, nan, nan}, {nan, nan, nan}};
  }
};

}  // namespace orvalin
