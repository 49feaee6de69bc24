// The precise ephemeris where this build has no IAU 2006/2000A Earth-orientation models
// (ERFA): never ready, so the analytic theory serves and Setup says why.
#include <limits>

#include "moon/precise_moon.h"

namespace orvalin {

PreciseStatus CPreciseMoonEphemeris::Open(FileMapper& /*mapper*/, const std::string& /*path*/) {
  file_.reset();
  file_error_ = JplError::kNone;
  file_status_ = PreciseStatus::kUnavailable;
  return file_status_;
}

PreciseStatus CPreciseMoonEphemeris::Check(int, int, int, double) const {
  return PreciseStatus::kUnavailable;
}

MoonSighting CPreciseMoonEphemeris::Compute(int, int, int, double, double, double) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  MoonSighting sighting;
  sighting.topo_ra = sighting.topo_dec = sighting.lst = sighting.hour_angle = nan;
  sighting.azimuth = sighting.elevation = sighting.gal_lon = sighting.gal_lat = nan;
  sighting.range_rate = sighting.distance = TopoRange = nan;
  return sighting;
}

bool CPreciseMoonEphemeris::BeginPath(int, int, int, double) {
  return false;
}

Motion CPreciseMoonEphemeris::MoonAt(double) {
  return NoMotion();
}

Motion CPreciseMoonEphemeris::StationAt(double, double, double, double) {
  return NoMotion();
}

}  // namespace orvalin
