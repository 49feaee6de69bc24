#include "moon/time_scales.h"

#include <erfa.h>

#include <cmath>

namespace orvalin {
namespace {

constexpr double kTtMinusTai = 32.184;  // seconds, by definition
constexpr double kSecondsPerDay = 86400.0;

}  // namespace

int TaiMinusUtc(double mjd) {
  // From the newest line back: the dates asked for are nearly always after it.
  for (auto leap = kLeapSeconds.rbegin(); leap != kLeapSeconds.rend(); ++leap) {
    double zero_point = 0.0, leap_mjd = 0.0;
    eraCal2jd(leap->year, leap->month, 1, &zero_point, &leap_mjd);
    if (mjd >= leap_mjd)
      return leap->tai_minus_utc;
  }
  return kLeapSeconds.front().tai_minus_utc;
}

bool ToEphemerisTime(int year, int month, int day, double ut_hours, EphemerisTime& time) {
  double zero_point = 0.0, mjd = 0.0;
  if (year < 1000 || year > 3000 || day < 1 || day > 31 ||
      eraCal2jd(year, month, day, &zero_point, &mjd) == -2 || !std::isfinite(ut_hours) ||
      std::fabs(ut_hours) > 1e6) {
    return false;
  }
  const double whole_days = std::floor(ut_hours / 24.0);
  mjd += whole_days;
  const double fraction = ut_hours / 24.0 - whole_days;
  const double tt_offset = (TaiMinusUtc(mjd) + kTtMinusTai) / kSecondsPerDay;
  time.utc = {zero_point + mjd, fraction};
  time.tt = {time.utc.whole, fraction + tt_offset};
  return true;
}

}  // namespace orvalin
