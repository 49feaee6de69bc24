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

  bool BeginPath(int year, int month, int day, double ut_hours) override {
    year_ = year;
    month_ = month;
    day_ = day;
    hours_ = ut_hours;
    return true;
  }
  Motion MoonAt(double seconds) override {
    return ephemeris_.MoonMotion(year_, month_, day_, hours_ + seconds / 3600.0);
  }
  Motion StationAt(double longitude, double latitude, double /*height*/, double seconds) override {
    return ephemeris_.StationMotion(year_, month_, day_, hours_ + seconds / 3600.0, longitude,
                                    latitude);
  }

 private:
  CMoonEphemeris& ephemeris_;
  int year_ = 2000, month_ = 1, day_ = 1;
  double hours_ = 0.0;
};

}  // namespace orvalin
