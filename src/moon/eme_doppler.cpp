#include "moon/eme_doppler.h"

#include "moon/two_way_doppler.h"

namespace orvalin {

std::optional<DopplerMode> DopplerModeOf(std::int32_t stored) {
  if (stored < 0 || stored >= kDopplerModeCount)
    return std::nullopt;
  return static_cast<DopplerMode>(stored);
}

std::string_view DopplerModeName(DopplerMode mode) {
  switch (mode) {
    case DopplerMode::kOwnEcho:
      return "Own echo";
    case DopplerMode::kDx:
      return "DX station";
    case DopplerMode::kConstantOnMoon:
      return "Constant on Moon";
  }
  return "Own echo";
}

double OneWayDopplerHz(double range_rate_km_s, double frequency_hz) {
  return -(range_rate_km_s * frequency_hz / kSpeedOfLightKmS);
}

ModeShifts ShiftsFor(DopplerMode mode, double frequency_hz, double my_range_rate,
                     double dx_range_rate) {
  switch (mode) {
    case DopplerMode::kOwnEcho:
      return {TwoWayDopplerHz(my_range_rate, frequency_hz), 0.0};
    case DopplerMode::kDx:
      return {OneWayDopplerHz(my_range_rate, frequency_hz) +
                  OneWayDopplerHz(dx_range_rate, frequency_hz),
              0.0};
    case DopplerMode::kConstantOnMoon: {
      const double own = OneWayDopplerHz(my_range_rate, frequency_hz);
      return {own, -own};
    }
  }
  return {TwoWayDopplerHz(my_range_rate, frequency_hz), 0.0};
}

SplitFrequencies FrequenciesFor(double nominal_hz, const ModeShifts& shifts) {
  return {nominal_hz + shifts.transmit_hz, nominal_hz + shifts.receive_hz};
}

}  // namespace orvalin
