// The Doppler strategies of an EME contact. For a station, D = -f * rdot / c is the one-way
// shift of a signal between it and the Moon (rdot the Moon's range rate from the station,
// positive while it recedes), D_me for this station and D_dx for the DX station. Each
// strategy says how far from the nominal frequency the receive VFO listens and how far the
// transmitter is put:
//   own echo            receive on the echo of what is sent: +2 D_me, transmit as dialled;
//   DX                  receive the DX station sending on the nominal frequency:
//                       +(D_me + D_dx), transmit as dialled;
//   constant on Moon    transmit -D_me, receive +D_me: every station doing the same meets
//                       on the nominal frequency at the Moon.
// Pure functions; a shift that cannot be known (the DX station's, without a locator) is NaN.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvalin {

// Stored as the DopplerMode setting: the numbers never change.
enum class DopplerMode : std::int32_t { kOwnEcho = 0, kDx = 1, kConstantOnMoon = 2 };

inline constexpr int kDopplerModeCount = 3;

// The mode of a stored number; empty when it names none.
std::optional<DopplerMode> DopplerModeOf(std::int32_t stored);

// The operator's name of a mode, as the main window's list shows it.
std::string_view DopplerModeName(DopplerMode mode);

// One-way shift in Hz from the range rate (km/s) and f (Hz); negative while the Moon recedes.
double OneWayDopplerHz(double range_rate_km_s, double frequency_hz);

// Offsets from the nominal frequency, Hz.
struct ModeShifts {
  double receive_hz = 0.0;   // what the receive VFO follows; the main window's figure
  double transmit_hz = 0.0;  // the transmitter's correction
  // Receive less transmit: what a split puts between the VFOs.
  double Separation() const { return receive_hz - transmit_hz; }
};

// `dx_range_rate` is read in the DX mode only (NaN when there is no DX station). Own echo is
// the two-way shift exactly as TwoWayDopplerHz gives it.
ModeShifts ShiftsFor(DopplerMode mode, double frequency_hz, double my_range_rate,
                     double dx_range_rate);

struct SplitFrequencies {
  double transmit_hz;
  double receive_hz;
};

// Where the two VFOs go for a contact on `nominal_hz`.
SplitFrequencies FrequenciesFor(double nominal_hz, const ModeShifts& shifts);

}  // namespace orvalin
