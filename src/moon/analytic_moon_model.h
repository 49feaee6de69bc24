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

  void Compute(int year, int month, int day, double ut_hours, double longitude, double latitude,
               double& topo_ra, double& topo_dec, double& lst, double& hour_angle, double& azimuth,
               double& elevation, double& gal_lon, double& gal_lat, double& range_rate,
               double& distance) override {
    ephemeris_.Compute(year, month, day, ut_hours, longitude, latitude, topo_ra, topo_dec, lst,
                       hour_angle, azimuth, elevation, gal_lon, gal_lat, range_rate, distance);
  }
  double Range() const override { return ephemeris_.TopoRange; }

 private:
  CMoonEphemeris& ephemeris_;
};

}  // namespace orvalin
