// CMoonEphemeris behind the MoonModel interface. The ephemeris itself stays free of
// virtual calls; this adapter only forwards.
#pragma once

#include "moon/moon_ephemeris.h"
#include "moon/moon_model.h"

namespace orvalin {

class AnalyticMoonModel : public MoonModel {
 public:
  // `ephemeris` must outlive the adapter.
  explicit AnalyticMoonModel(CMoonEphemeris& ephemeris) : ephemeris_(ephemeris) {}

  MoonSighting Compute(int year, int month, int day, double ut_hours, double longitude,
                       double latitude) override {
    return ephemeris_.Compute(year, month, day, ut_hours, longitude, latitude);
  }
  double Range() const override { return ephemeris_.TopoRange; }

 private:
  CMoonEphemeris& ephemeris_;
};

}  // namespace orvalin
