// What the Doppler tick asks of a Moon ephemeris, so that the analytic theory and the
// precise ephemeris can stand behind one reference. Outputs as CMoonEphemeris::Compute
// gives them: degrees, hours, km/s (positive while the distance grows) and km.
#pragma once

namespace orvalin {

class MoonModel {
 public:
  virtual ~MoonModel() = default;
  virtual void Compute(int year, int month, int day, double ut_hours, double longitude,
                       double latitude, double& topo_ra, double& topo_dec, double& lst,
                       double& hour_angle, double& azimuth, double& elevation, double& gal_lon,
                       double& gal_lat, double& range_rate, double& distance) = 0;
  // Station-Moon distance of the latest Compute, km.
  virtual double Range() const = 0;
};

}  // namespace orvalin
