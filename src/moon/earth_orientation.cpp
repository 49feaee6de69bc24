#include "moon/earth_orientation.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace orvalin {
namespace {

constexpr double kHoldDays = 60.0 / 86400.0;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

}  // namespace

void EarthOrientation::Update(JulianDate tt) {
  const double apart = (tt.whole - made_for_.whole) + (tt.fraction - made_for_.fraction);
  if (valid_ && std::fabs(apart) <= kHoldDays)
    return;
  eraPnm06a(tt.whole, tt.fraction, matrix_);
  double x = 0.0, y = 0.0;
  eraBpn2xy(matrix_, &x, &y);
  equation_of_origins_ = eraEors(matrix_, eraS06(tt.whole, tt.fraction, x, y));
  made_for_ = tt;
  valid_ = true;
}

double EarthOrientation::ApparentSiderealTime(JulianDate ut1) const {
  return eraAnp(eraEra00(ut1.whole, ut1.fraction) - equation_of_origins_);
}

Vector3 EarthOrientation::ToTrueOfDate(const double gcrs[3]) const {
  const auto row = [&](int i) {
    return matrix_[i][0] * gcrs[0] + matrix_[i][1] * gcrs[1] + matrix_[i][2] * gcrs[2];
  };
  return {row(0), row(1), row(2)};
}

Vector3 StationOnEllipsoid(double longitude, double latitude, double height) {
  double xyz[3] = {0.0, 0.0, 0.0};
  eraGd2gc(ERFA_WGS84, longitude * kDegreesToRadians, latitude * kDegreesToRadians, height, xyz);
  return {xyz[0] / 1000.0, xyz[1] / 1000.0, xyz[2] / 1000.0};
}

Vector3 StationOfDate(const Vector3& s, double gast) {
  const double c = std::cos(gast), n = std::sin(gast);
  return {s.x * c - s.y * n, s.x * n + s.y * c, s.z};
}

}  // namespace orvalin
