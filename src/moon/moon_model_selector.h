// Chooses, at each tick, between the analytic theory and the precise ephemeris. When the
// precise one is wanted but cannot serve, the analytic theory stands in and the reason is
// given once, for the setup dialog's status area; it is given again only after the
// precise ephemeris has served or been switched off in between, or for a new reason.
#pragma once

#include <string_view>

#include "moon/moon_model.h"
#include "moon/precise_moon.h"

namespace orvalin {

// The operator's text for a reason the precise ephemeris cannot serve; empty for kReady.
std::string_view PreciseFallbackText(PreciseStatus status);

class MoonModelSelector {
 public:
  // Both must outlive the selector.
  MoonModelSelector(MoonModel& analytic, PreciseMoonModel& precise)
      : analytic_(analytic), precise_(precise) {}

  // The model to Compute this UTC instant with. `notice` is set to the text to show when a
  // reason is new, and left empty otherwise.
  MoonModel& Select(bool precise_wanted, int year, int month, int day, double ut_hours,
                    std::string_view& notice);

 private:
  MoonModel& analytic_;
  PreciseMoonModel& precise_;
  PreciseStatus reported_ = PreciseStatus::kReady;
};

}  // namespace orvalin
