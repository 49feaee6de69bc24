// The echo's Doppler shift: a signal sent on f returns on f + D.
#pragma once

namespace orvalin {

inline constexpr double kSpeedOfLightKmS = 299792.458;

// D in Hz from the range rate (km/s, positive while the Moon recedes) and f in Hz.
// Negative while the Moon recedes. Product, then division, then sign.
inline double TwoWayDopplerHz(double range_rate_km_s, double frequency_hz) {
  return -(range_rate_km_s * frequency_hz * 2 / kSpeedOfLightKmS);
}

}  // namespace orvalin
