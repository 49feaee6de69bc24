#include "moon/moon_ephemeris.h"

#include <cmath>
#include <cstdint>

namespace orvalin {
namespace {

// Station on the IAU 1976 ellipsoid (6378140 m, flattening 1/298.257), fixed height.
constexpr double kEquatorialRadiusM = 6378140.0;
constexpr double kEccentricitySquared = 0.00669438499958795;
constexpr double kPolarFactorM = 6335442.275258727;  // a (1 - e^2)
constexpr double kStationHeightM = 600.0;

constexpr double kEarthRadiusKm = 6378.14;  // distance unit of the lunar theory
constexpr double kSiderealDayS = 86164.0905609763;

// The Moon's velocity is a backward difference over 100 s.
constexpr double kVelocityStepHours = 0.027777777777777776;
constexpr double kVelocityStepS = 100.0;

// IAU 1958 galactic system, B1950.0, applied to coordinates of date (radians).
constexpr double kGalacticCentreRa = 4.635594495;
constexpr double kGalacticCentreDec = -0.504691042;
constexpr double kGalacticPoleRa = 3.355395488;
constexpr double kGalacticPoleDec = 0.478220215;

// Geocentric latitude (rad) and distance from the centre (km) of a station at the fixed
// height.
struct Observer {
  double geocentric_latitude;
  double radius;
};

Observer ObserverOnEllipsoid(double latitude_rad) {
  const double s = std::sin(latitude_rad);
  const double k = 1.0 / std::sqrt(1.0 - kEccentricitySquared * s * s);
  const double z = (kPolarFactorM * k + kStationHeightM) * s;
  const double x = (kEquatorialRadiusM * k + kStationHeightM) * std::cos(latitude_rad);
  return {std::atan2(z, x), std::sqrt(x * x + z * z) * 0.001};
}

// The Sun's mean anomaly and mean longitude (deg) at Schlyter's day number d; the local
// sidereal time follows from the longitude.
double SunMeanAnomaly(double d) {
  return std::fmod(0.9856002585 * d + 356.047 + 3600000, 360);
}
double SunMeanLongitude(double d, double ms) {
  return std::fmod(4.70935e-5 * d + 282.9404 + ms + 720, 360);
}
double LocalSiderealHours(double ls, double ut_hours, double longitude) {
  return std::fmod((ls + 180) / 15 + ut_hours + longitude / 15 + 48, 24);
}

Vector3 Cartesian(double ra_deg, double dec_deg, double distance, double deg_per_rad) {
  const double cos_dec = std::cos(dec_deg / deg_per_rad);
  return {distance * cos_dec * std::cos(ra_deg / deg_per_rad),
          distance * cos_dec * std::sin(ra_deg / deg_per_rad),
          distance * std::sin(dec_deg / deg_per_rad)};
}

struct Term {
  double coefficient;
  double argument;  // degrees
};

}  // namespace

CMoonEphemeris::CMoonEphemeris() : DegPerRad(57.2957795130823), TwoPi(6.283185307179586) {}

double CMoonEphemeris::DayNumber(int year, int month, int day, double ut_hours) {
  const std::int32_t y = year;
  const std::int32_t m = month;
  const std::int32_t n = 367 * y - (7 * (y + (m + 9) / 12)) / 4 + (275 * m) / 9 + day - 730530;
  return n + ut_hours / 24;
}

MoonSighting CMoonEphemeris::Compute(int year, int month, int day, double ut_hours,
                                     double longitude, double latitude) {
  const Observer observer = ObserverOnEllipsoid(latitude / DegPerRad);
  ObserverGeocLat = observer.geocentric_latitude;
  ObserverRadius = observer.radius;

  MoonPosition(year, month, day, ut_hours - kVelocityStepHours, longitude, latitude, AzimuthPrev,
               ElevationPrev);
  const double cos_dec1 = std::cos(MoonDec / DegPerRad);
  const double p1x = MoonDistance * cos_dec1 * std::cos(MoonRa / DegPerRad);
  const double p1y = MoonDistance * cos_dec1 * std::sin(MoonRa / DegPerRad);
  const double p1z = MoonDistance * std::sin(MoonDec / DegPerRad);

  MoonPosition(year, month, day, ut_hours, longitude, latitude, AzimuthNow, ElevationNow);
  const double cos_dec2 = std::cos(MoonDec / DegPerRad);
  const double p2x = MoonDistance * cos_dec2 * std::cos(MoonRa / DegPerRad);
  const double p2y = MoonDistance * cos_dec2 * std::sin(MoonRa / DegPerRad);
  const double p2z = MoonDistance * std::sin(MoonDec / DegPerRad);

  const double theta = TwoPi * Lst / 24;
  const double rho = ObserverRadius;
  const double sx = rho * std::cos(ObserverGeocLat) * std::cos(theta);
  const double sy = rho * std::cos(ObserverGeocLat) * std::sin(theta);
  const double sz = rho * std::sin(ObserverGeocLat);

  const double omega = TwoPi / kSiderealDayS;

  // Moon's geocentric velocity less the station's velocity omega x S.
  const double vx = (p2x - p1x) / kVelocityStepS + omega * sy;
  const double vy = (p2y - p1y) / kVelocityStepS - omega * sx;
  const double vz = (p2z - p1z) / kVelocityStepS;

  const double rx = p2x - sx;
  const double ry = p2y - sy;
  const double rz = p2z - sz;
  TopoRange = std::sqrt(rx * rx + ry * ry + rz * rz);

  const double rate = (vx * rx + vy * ry + vz * rz) / TopoRange;

  double new_lon = 0.0;
  double new_lat = 0.0;
  ConvertSpherical(kGalacticCentreRa, kGalacticCentreDec, kGalacticPoleRa, kGalacticPoleDec,
                   MoonRa / DegPerRad, MoonDec / DegPerRad, new_lon, new_lat);

  MoonSighting sighting;
  sighting.topo_ra = TopoRa;
  sighting.topo_dec = TopoDec;
  sighting.lst = Lst;
  sighting.hour_angle = HourAngle;
  sighting.azimuth = AzimuthNow;
  sighting.elevation = ElevationNow;
  sighting.gal_lon = new_lon * DegPerRad;
  sighting.gal_lat = new_lat * DegPerRad;
  sighting.range_rate = rate;
  sighting.distance = MoonDistance;
  return sighting;
}

Motion CMoonEphemeris::MoonMotion(int year, int month, int day, double ut_hours) {
  constexpr double kHalfStepHours = kVelocityStepHours / 2;
  double az = 0.0, el = 0.0;
  MoonPosition(year, month, day, ut_hours - kHalfStepHours, 0.0, 0.0, az, el);
  const Vector3 before = Cartesian(MoonRa, MoonDec, MoonDistance, DegPerRad);
  MoonPosition(year, month, day, ut_hours + kHalfStepHours, 0.0, 0.0, az, el);
  const Vector3 after = Cartesian(MoonRa, MoonDec, MoonDistance, DegPerRad);
  MoonPosition(year, month, day, ut_hours, 0.0, 0.0, az, el);
  return {Cartesian(MoonRa, MoonDec, MoonDistance, DegPerRad),
          {(after.x - before.x) / kVelocityStepS, (after.y - before.y) / kVelocityStepS,
           (after.z - before.z) / kVelocityStepS}};
}

Motion CMoonEphemeris::StationMotion(int year, int month, int day, double ut_hours,
                                     double longitude, double latitude) {
  const double d = DayNumber(year, month, day, ut_hours);
  const double lst =
      LocalSiderealHours(SunMeanLongitude(d, SunMeanAnomaly(d)), ut_hours, longitude);
  const Observer observer = ObserverOnEllipsoid(latitude / DegPerRad);
  const double theta = TwoPi * lst / 24;
  const double equatorial = observer.radius * std::cos(observer.geocentric_latitude);
  const Vector3 at{equatorial * std::cos(theta), equatorial * std::sin(theta),
                   observer.radius * std::sin(observer.geocentric_latitude)};
  const double omega = TwoPi / kSiderealDayS;
  return {at, {-omega * at.y, omega * at.x, 0.0}};
}

void CMoonEphemeris::MoonPosition(int year, int month, int day, double ut_hours, double longitude,
                                  double latitude, double& azimuth, double& elevation) {
  const double h = ut_hours;
  const double d = DayNumber(year, month, day, h);
  const auto sind = [this](double deg) { return std::sin(deg / DegPerRad); };
  const auto cosd = [this](double deg) { return std::cos(deg / DegPerRad); };

  const double ecl = 23.4393 - 3.563e-7 * d;

  // Moon's elements; the node is left unreduced.
  const double node = 125.1228 - 0.0529538083 * d;
  const double incl = 5.1454;
  const double peri = std::fmod(0.1643573223 * d + 318.0634 + 360000, 360);
  const double a = 60.2666;  // Earth radii
  const double e = 0.0549;
  const double mm = std::fmod(13.0649929509 * d + 115.3654 + 360000, 360);

  // Kepler's equation in degrees: a fixed two Newton steps, so every call costs the same.
  const double k = e * DegPerRad;
  double ecc = mm + k * sind(mm) * (1 + e * cosd(mm));
  for (int step = 0; step < 2; ++step) {
    ecc = ecc - (ecc - k * sind(ecc) - mm) / (1 - e * cosd(ecc));
  }

  const double xv = a * (cosd(ecc) - e);
  const double yv = a * std::sqrt(0.99698599) * sind(ecc);  // sqrt(1 - e^2)
  const double v = std::fmod(std::atan2(yv, xv) * DegPerRad + 720, 360);
  const double r = std::sqrt(xv * xv + yv * yv);

  const double u = v + peri;
  const double sin_node = sind(node), cos_node = cosd(node);
  const double sin_u = sind(u), cos_u = cosd(u);
  const double cos_incl = cosd(incl);
  const double xh = r * (cos_node * cos_u - sin_node * sin_u * cos_incl);
  const double yh = r * (sin_node * cos_u + cos_node * sin_u * cos_incl);
  const double zh = r * sin_u * sind(incl);
  const double lon0 = std::fmod(std::atan2(yh, xh) * DegPerRad + 720, 360);
  const double lat0 = std::atan2(zh, std::sqrt(xh * xh + yh * yh)) * DegPerRad;

  const double ms = SunMeanAnomaly(d);
  const double ls = SunMeanLongitude(d, ms);

  const double lm = std::fmod(mm + peri + node + 720, 360);
  const double dd = std::fmod(lm - ls + 360, 360);
  const double f = std::fmod(lm - node + 360, 360);

  const Term lon_terms[] = {
      {-1.274, mm - 2 * dd},     {+0.658, 2 * dd},           {-0.186, ms},
      {-0.059, 2 * mm - 2 * dd}, {-0.057, mm - 2 * dd + ms}, {+0.053, mm + 2 * dd},
      {+0.046, 2 * dd - ms},     {+0.041, mm - ms},          {-0.035, dd},
      {-0.031, mm + ms},         {-0.015, 2 * f - 2 * dd},   {+0.011, mm - 4 * dd},
  };
  const Term lat_terms[] = {
      {-0.173, f - 2 * dd}, {-0.055, mm - f - 2 * dd}, {-0.046, mm + f - 2 * dd},
      {+0.033, f + 2 * dd}, {+0.017, 2 * mm + f},
  };
  const Term distance_terms[] = {
      {-3.27746, mm},          {-0.57994, mm - 2 * dd},      {-0.46357, 2 * dd},
      {-0.08904, 2 * mm},      {+0.03865, 2 * mm - 2 * dd},  {-0.03237, 2 * dd - ms},
      {-0.02688, mm + 2 * dd}, {-0.02358, mm - 2 * dd + ms}, {-0.0203, mm - ms},
      {+0.01719, dd},          {+0.01671, mm + ms},
  };
  double lonm = lon0;
  for (const Term& t : lon_terms)
    lonm = lonm + t.coefficient * sind(t.argument);
  double latm = lat0;
  for (const Term& t : lat_terms)
    latm = latm + t.coefficient * sind(t.argument);
  double dist = 60.36298;  // Earth radii
  for (const Term& t : distance_terms)
    dist = dist + t.coefficient * cosd(t.argument);

  const double cos_latm = cosd(latm);
  const double xg = dist * cosd(lonm) * cos_latm;
  const double yg = dist * sind(lonm) * cos_latm;
  const double zg = dist * sind(latm);
  const double sin_ecl = sind(ecl), cos_ecl = cosd(ecl);
  const double ye = yg * cos_ecl - zg * sin_ecl;
  const double ze = yg * sin_ecl + zg * cos_ecl;
  MoonRa = std::fmod(std::atan2(ye, xg) * DegPerRad + 360, 360);
  MoonDec = std::atan2(ze, std::sqrt(xg * xg + ye * ye)) * DegPerRad;
  MoonDistance = dist * kEarthRadiusKm;

  const double parallax = std::asin(1 / dist) * DegPerRad;
  const double gclat = latitude - 0.1924 * sind(2 * latitude);
  const double rho = 0.99833 + 0.00167 * cosd(2 * latitude);  // equatorial radii

  Lst = LocalSiderealHours(ls, h, longitude);

  const double ha0 = 15 * Lst - MoonRa;
  const double g = std::atan(std::tan(gclat / DegPerRad) / cosd(ha0)) * DegPerRad;
  TopoRa = MoonRa - parallax * rho * cosd(gclat) * sind(ha0) / cosd(MoonDec);
  const double sin_g = sind(g);
  if (sin_g != 0.0) {
    TopoDec = MoonDec - parallax * rho * sind(gclat) * sind(g - MoonDec) / sin_g;
  } else {
    // Only on the equator: sin(gclat) / sin(g) is 0 / 0 there and tends to cos(ha0).
    TopoDec = MoonDec - parallax * rho * cosd(ha0) * sind(g - MoonDec);
  }

  HourAngle = 15 * Lst - TopoRa;
  if (HourAngle > 180)
    HourAngle -= 360;
  if (HourAngle < -180)
    HourAngle += 360;

  // Zenith as the pole and the north point of the horizon as the origin: the new
  // longitude is the azimuth, the new latitude the elevation.
  const double lat_r = latitude / DegPerRad;
  double az = 0.0;
  double el = 0.0;
  ConvertSpherical(TwoPi / 2, TwoPi / 4 - lat_r, 0, lat_r, HourAngle * TwoPi / 360,
                   TopoDec / DegPerRad, az, el);
  azimuth = az * DegPerRad;
  elevation = el * DegPerRad;
}

void CMoonEphemeris::ConvertSpherical(double origin_lon, double origin_lat, double pole_lon,
                                      double pole_lat, double lon, double lat, double& new_lon,
                                      double& new_lat) {
  SphericalWork& w = Work;
  w.SinOriginLat = std::sin(origin_lat);
  w.CosOriginLat = std::cos(origin_lat);
  w.SinPoleLat = std::sin(pole_lat);
  w.CosPoleLat = std::cos(pole_lat);
  w.SinLat = std::sin(lat);
  w.CosLat = std::cos(lat);

  w.SinNewLat = std::cos(pole_lon - lon) * w.CosLat * w.CosPoleLat + w.SinLat * w.SinPoleLat;
  w.CosNewLat = std::sqrt(1 - w.SinNewLat * w.SinNewLat);
  new_lat = std::atan(w.SinNewLat / w.CosNewLat);

  w.Q1 = std::sin(pole_lon - lon) * w.CosLat / w.CosNewLat;
  w.Q2 = w.SinOriginLat / w.CosPoleLat;
  w.Q3 = (w.SinLat - w.SinPoleLat * w.SinNewLat) / (w.CosNewLat * w.CosPoleLat);
  w.Q4 = std::sin(pole_lon - origin_lon) * w.CosOriginLat;
  w.SinNewLon = w.Q2 * w.Q1 - w.Q4 * w.Q3;
  w.CosNewLon = w.Q2 * w.Q3 + w.Q4 * w.Q1;

  // Half-angle tangent, chosen so the division is never by a small X + 1; Y = 0 with
  // X <= 0 gives an infinite tangent and a longitude of exactly pi. A NaN X leaves it 0.
  w.HalfTan = 0.0;
  if (w.CosNewLon <= 0)
    w.HalfTan = (1 - w.CosNewLon) / w.SinNewLon;
  if (w.CosNewLon > 0)
    w.HalfTan = w.SinNewLon / (w.CosNewLon + 1);

  new_lon = 2 * std::atan(w.HalfTan);
  if (new_lon < 0)
    new_lon += 6.283185307179586;
}

}  // namespace orvalin
