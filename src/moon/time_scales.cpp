#include "moon/time_scales.h"

#include <cmath>

#include "moon/utc_calendar.h"

namespace orvalin {
namespace {

constexpr double kUnixEpochJd = 2440587.5;
constexpr double kTtMinusTai = 32.184;  // seconds, by definition
constexpr double kSecondsPerDay = 86400.0;

}  // namespace

int TaiMinusUtc(long days) {
  int seconds = kLeapSeconds.front().tai_minus_utc;
  for (const LeapSecond& leap : kLeapSeconds) {
    if (days < DaysFromCivil(leap.year, leap.month, 1))
      break;
    seconds = leap.tai_minus_utc;
  }
  return seconds;
}

bool ToEphemerisTime(int year, int month, int day, double ut_hours, EphemerisTime& time) {
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1000 || year > 3000 ||
      !std::isfinite(ut_hours) || std::fabs(ut_hours) > 1e6) {
    return false;
  }
  const double whole_days = std::floor(ut_hours / 24.0);
  const std::int64_t days = DaysFromCivil(year, month, day) + static_cast<std::int64_t>(whole_days);
  const double fraction = ut_hours / 24.0 - whole_days;
  const double tt_offset = (TaiMinusUtc(days) + kTtMinusTai) / kSecondsPerDay;
  time.utc = {kUnixEpochJd + static_cast<double>(days), fraction};
  time.tt = {time.utc.whole, fraction + tt_offset};
  return true;
}

}  // namespace orvalin
