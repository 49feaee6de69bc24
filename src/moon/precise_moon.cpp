#include "moon/precise_moon.h"

#include <erfa.h>

#include <cmath>
#include <limits>

#include "moon/time_scales.h"
#include "moon/two_way_doppler.h"

namespace orvalin {
namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 180.0 / kPi;
// The light time to the Moon stays below 1.4 s; the file must reach that far back.
constexpr double kLightTimeMargin = 2.0 / kSecondsPerDay;

// The light paths reach this far either side of their instant: the light time there and back
// stays below 2.8 s.
constexpr double kPathMarginDays = 4.0 / kSecondsPerDay;

JulianDate Earlier(JulianDate t, double days) {
  return {t.whole, t.fraction - days};
}

Vector3 Minus(const Vector3& a, const Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Dot(const Vector3& a, const Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Norm(const Vector3& a) {
  return std::sqrt(Dot(a, a));
}

// Keeps 0 <= value < period where rounding of an angle just below zero reached the period.
double BelowPeriod(double value, double period) {
  return value >= period ? 0.0 : value;
}

}  // namespace

PreciseStatus PreciseMoonModel::Open(FileMapper& mapper, const std::string& path) {
  ephemeris_ = JplEphemeris();
  file_.reset();
  file_error_ = JplError::kNone;
  MapError map_error = MapError::kNone;
  std::unique_ptr<MappedFile> file = mapper.Map(path, map_error);
  if (!file) {
    file_status_ = map_error == MapError::kNotAFile   ? PreciseStatus::kNotAFile
                   : map_error == MapError::kTooLarge ? PreciseStatus::kTooLarge
                                                      : PreciseStatus::kNoFile;
    return file_status_;
  }
  file_error_ = ephemeris_.Open(file->Bytes());
  if (file_error_ != JplError::kNone) {
    file_status_ = PreciseStatus::kDamagedFile;
    return file_status_;
  }
  file_ = std::move(file);
  file_status_ = PreciseStatus::kReady;
  return file_status_;
}

PreciseStatus PreciseMoonModel::Check(int year, int month, int day, double ut_hours) const {
  EphemerisTime time;
  return Prepare(year, month, day, ut_hours, time);
}

PreciseStatus PreciseMoonModel::Prepare(int year, int month, int day, double ut_hours,
                                        EphemerisTime& time) const {
  if (file_status_ != PreciseStatus::kReady)
    return file_status_;
  if (!ToEphemerisTime(year, month, day, ut_hours, time) || !ephemeris_.Covers(time.tt) ||
      !ephemeris_.Covers(Earlier(time.tt, kLightTimeMargin))) {
    return PreciseStatus::kOutsideFile;
  }
  return PreciseStatus::kReady;
}

bool PreciseMoonModel::BeginPath(int year, int month, int day, double ut_hours) {
  path_ready_ = Prepare(year, month, day, ut_hours, path_time_) == PreciseStatus::kReady &&
                ephemeris_.Covers(Earlier(path_time_.tt, kPathMarginDays)) &&
                ephemeris_.Covers(Earlier(path_time_.tt, -kPathMarginDays));
  if (path_ready_)
    orientation_.Update(path_time_.tt);
  return path_ready_;
}

Motion PreciseMoonModel::MoonAt(double seconds) {
  if (!path_ready_ || !(std::fabs(seconds) <= kPathMarginDays * kSecondsPerDay))
    return NoMotion();
  MoonState moon;
  ephemeris_.Moon(Earlier(path_time_.tt, -seconds / kSecondsPerDay), moon);
  return {orientation_.ToTrueOfDate(moon.position), orientation_.ToTrueOfDate(moon.velocity)};
}

Motion PreciseMoonModel::StationAt(double longitude, double latitude, double height,
                                   double seconds) {
  if (!path_ready_ || !(std::fabs(seconds) <= kPathMarginDays * kSecondsPerDay))
    return NoMotion();
  const Vector3 at = StationOfDate(
      StationOnEllipsoid(longitude, latitude, height),
      orientation_.ApparentSiderealTime(Earlier(path_time_.utc, -seconds / kSecondsPerDay)));
  return {at, {-kEarthRotationRate * at.y, kEarthRotationRate * at.x, 0.0}};
}

MoonSighting PreciseMoonModel::Compute(int year, int month, int day, double ut_hours,
                                       double longitude, double latitude) {
  MoonSighting sighting;
  EphemerisTime now;
  if (Prepare(year, month, day, ut_hours, now) != PreciseStatus::kReady) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    sighting.topo_ra = sighting.topo_dec = sighting.lst = sighting.hour_angle = nan;
    sighting.azimuth = sighting.elevation = sighting.gal_lon = sighting.gal_lat = nan;
    sighting.range_rate = sighting.distance = TopoRange = nan;
    return sighting;
  }
  orientation_.Update(now.tt);
  const Vector3 station = StationOnEllipsoid(longitude, latitude, height_);
  const double gast_now = orientation_.ApparentSiderealTime(now.utc);
  const Vector3 station_now = StationOfDate(station, gast_now);

  // Light time from the Moon's place at t; a second pass would move it by microseconds.
  MoonState moon;
  ephemeris_.Moon(now.tt, moon);
  const double light_days = Norm(Minus(orientation_.ToTrueOfDate(moon.position), station_now)) /
                            kSpeedOfLightKmS / kSecondsPerDay;

  // Everything at the reflection.
  ephemeris_.Moon(Earlier(now.tt, light_days), moon);
  const Vector3 moon_at = orientation_.ToTrueOfDate(moon.position);
  const Vector3 moon_velocity = orientation_.ToTrueOfDate(moon.velocity);
  const Vector3 station_at =
      StationOfDate(station, orientation_.ApparentSiderealTime(Earlier(now.utc, light_days)));
  const Vector3 relative = Minus(moon_at, station_at);
  const Vector3 relative_velocity = {moon_velocity.x + kEarthRotationRate * station_at.y,
                                     moon_velocity.y - kEarthRotationRate * station_at.x,
                                     moon_velocity.z};
  sighting.range_rate = Dot(relative, relative_velocity) / Norm(relative);
  sighting.distance = std::hypot(moon.position[0], moon.position[1], moon.position[2]);

  // Direction as seen at t.
  const Vector3 seen = Minus(moon_at, station_now);
  TopoRange = Norm(seen);
  const double ra = eraAnp(std::atan2(seen.y, seen.x));
  const double dec = std::atan2(seen.z, std::hypot(seen.x, seen.y));
  const double last = eraAnp(gast_now + longitude / kDegreesPerRadian);
  const double ha = eraAnpm(last - ra);
  double az = 0.0, el = 0.0;
  eraHd2ae(ha, dec, latitude / kDegreesPerRadian, &az, &el);
  sighting.topo_ra = BelowPeriod(ra * kDegreesPerRadian, 360.0);
  sighting.topo_dec = dec * kDegreesPerRadian;
  sighting.lst = BelowPeriod(last * 12.0 / kPi, 24.0);
  sighting.hour_angle = ha * kDegreesPerRadian;
  sighting.azimuth = BelowPeriod(az * kDegreesPerRadian, 360.0);
  sighting.elevation = el * kDegreesPerRadian;

  double l = 0.0, b = 0.0;
  eraIcrs2g(std::atan2(moon.position[1], moon.position[0]),
            std::atan2(moon.position[2], std::hypot(moon.position[0], moon.position[1])), &l, &b);
  sighting.gal_lon = BelowPeriod(l * kDegreesPerRadian, 360.0);
  sighting.gal_lat = b * kDegreesPerRadian;
  return sighting;
}

}  // namespace orvalin
