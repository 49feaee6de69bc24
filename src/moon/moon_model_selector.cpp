#include "moon/moon_model_selector.h"

namespace orvalin {

std::string_view PreciseFallbackText(PreciseStatus status) {
  switch (status) {
    case PreciseStatus::kReady:
      return {};
    case PreciseStatus::kNoFile:
      return "Precise ephemeris: file not found, using the analytic theory";
    case PreciseStatus::kNotAFile:
      return "Precise ephemeris: not a regular file, using the analytic theory";
    case PreciseStatus::kTooLarge:
      return "Precise ephemeris: file too large, using the analytic theory";
    case PreciseStatus::kDamagedFile:
      return "Precise ephemeris: file damaged, using the analytic theory";
    case PreciseStatus::kOutsideFile:
      return "Precise ephemeris: date outside the file, using the analytic theory";
  }
  return {};
}

MoonModel& MoonModelSelector::Select(bool precise_wanted, int year, int month, int day,
                                     double ut_hours, std::string_view& notice) {
  notice = {};
  if (!precise_wanted) {
    reported_ = PreciseStatus::kReady;
    return analytic_;
  }
  const PreciseStatus status = precise_.Check(year, month, day, ut_hours);
  if (status == PreciseStatus::kReady) {
    reported_ = status;
    return precise_;
  }
  if (status != reported_) {
    notice = PreciseFallbackText(status);
    reported_ = status;
  }
  return analytic_;
}

}  // namespace orvalin
