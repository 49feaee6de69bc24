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
    case DopplerMode::kFullToDx:
      return "Full Doppler to DX";
    case DopplerMode::kNone:
      return "None";
  }
  return "Own echo";
}

std::string_view DopplerModeHelp(DopplerMode mode) {
  switch (mode) {
    case DopplerMode::kOwnEcho:
      return "Receive follows your own echo; transmit stays on the dial. WSJT-X: Own Echo.";
    case DopplerMode::kDx:
      return "Receive follows the DX station's signal sent on the nominal frequency; transmit "
             "stays on the dial. WSJT-X: Receive only. Not with a partner who uses Full "
             "Doppler to DX on your locator: the correction would be applied twice.";
    case DopplerMode::kConstantOnMoon:
      return "Transmit and receive corrected for your own path, so that every station doing "
             "the same meets on the nominal frequency at the Moon. WSJT-X: Constant frequency "
             "on Moon. Both stations must use it.";
    case DopplerMode::kFullToDx:
      return "You correct for the whole path: the DX station hears you on the nominal "
             "frequency, and you hear them as they send on it. WSJT-X: Full Doppler to DX "
             "Grid. Your partner must use None, or the correction is applied twice.";
    case DopplerMode::kNone:
      return "No correction: both VFOs stay on the nominal frequency; the figure is your own "
             "echo's shift. WSJT-X: None. For a partner who uses Full Doppler to DX on your "
             "locator.";
  }
  return "";
}

bool NeedsDxStation(DopplerMode mode) {
  return mode == DopplerMode::kDx || mode == DopplerMode::kFullToDx;
}

double OneWayDopplerHz(double range_rate_km_s, double frequency_hz) {
  return -(range_rate_km_s * frequency_hz / kSpeedOfLightKmS);
}

ModeShifts ShiftsFor(DopplerMode mode, double frequency_hz, double echo_rate,
                     const PathRates& legs) {
  const auto one_way = [frequency_hz](double rate) { return OneWayDopplerHz(rate, frequency_hz); };
  const double echo = TwoWayDopplerHz(echo_rate, frequency_hz);
  switch (mode) {
    case DopplerMode::kOwnEcho:
      break;
    case DopplerMode::kDx: {
      const double heard = one_way(legs.heard_here) + one_way(legs.heard_from_dx);
      return {heard, 0.0, heard};
    }
    case DopplerMode::kConstantOnMoon: {
      const double heard = one_way(legs.heard_here);
      return {heard, -one_way(legs.sent_here), heard};
    }
    case DopplerMode::kFullToDx: {
      const double heard = one_way(legs.heard_here) + one_way(legs.heard_from_dx);
      return {heard, -(one_way(legs.sent_here) + one_way(legs.sent_to_dx)), heard};
    }
    case DopplerMode::kNone:
      return {0.0, 0.0, echo};
  }
  return {echo, 0.0, echo};
}

SplitFrequencies FrequenciesFor(double nominal_hz, const ModeShifts& shifts) {
  return {nominal_hz + shifts.transmit_hz, nominal_hz + shifts.receive_hz};
}

}  // namespace orvalin
