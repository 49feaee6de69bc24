// The Doppler strategies of an EME contact. For one leg of a signal between a station and the
// Moon, D = -f * rdot / c is its shift (rdot the leg's range rate, positive while the Moon
// recedes; moon/light_path.h says which instants each leg takes). Each strategy says how far
// from the nominal frequency the receive VFO listens and how far the transmitter is put, and
// names what WSJT-X calls the same:
//   own echo            receive on the echo of what is sent: the two-way shift; transmit as
//                       dialled (WSJT-X: Own Echo);
//   DX                  receive the DX station sending on the nominal frequency: down to me
//                       plus up from the DX station; transmit as dialled (Receive only);
//   constant on Moon    transmit less my up leg, receive plus my down leg: every station doing
//                       the same meets on the nominal frequency at the Moon (Constant
//                       frequency on Moon);
//   full Doppler to DX  transmit less my up leg and the DX station's down leg, so that the DX
//                       station hears the nominal frequency; receive as in DX (Full Doppler to
//                       DX Grid). The partner then corrects nothing;
//   none                both VFOs on the nominal frequency; the figure is the own echo's shift
//                       (None: for a partner who does Full Doppler to this station).
// Two stations must agree on who corrects what: a partner in full Doppler to DX while this
// station also corrects for the path (DX, full Doppler, constant on Moon) applies the
// correction twice.
// Pure functions; a shift that cannot be known (the DX station's, without a locator) is NaN.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "moon/light_path.h"

namespace orvalin {

// Stored as the DopplerMode setting: the numbers never change; new modes come at the end.
enum class DopplerMode : std::int32_t {
  kOwnEcho = 0,
  kDx = 1,
  kConstantOnMoon = 2,
  kFullToDx = 3,
  kNone = 4,
};

inline constexpr int kDopplerModeCount = 5;

// The mode of a stored number; empty when it names none.
std::optional<DopplerMode> DopplerModeOf(std::int32_t stored);

// The operator's name of a mode, as the main window's list shows it.
std::string_view DopplerModeName(DopplerMode mode);

// What the mode does, its WSJT-X name, and what the partner must not do: the list's tool tip.
std::string_view DopplerModeHelp(DopplerMode mode);

// The mode's shift needs the DX station's place.
bool NeedsDxStation(DopplerMode mode);

// One-way shift in Hz from the range rate (km/s) and f (Hz); negative while the Moon recedes.
double OneWayDopplerHz(double range_rate_km_s, double frequency_hz);

// Offsets from the nominal frequency, Hz.
struct ModeShifts {
  double receive_hz = 0.0;   // what the receive VFO follows
  double transmit_hz = 0.0;  // the transmitter's correction
  double figure_hz = 0.0;    // the main window's figure: receive_hz, or the echo's in none
  // Receive less transmit: what a split puts between the VFOs.
  double Separation() const { return receive_hz - transmit_hz; }
};

// `echo_rate` is the own echo's range rate (both legs at the reflection, the model's Compute);
// `legs` are read in the modes that need them (the DX station's are NaN without one). Own
// echo is the two-way shift exactly as TwoWayDopplerHz gives it.
ModeShifts ShiftsFor(DopplerMode mode, double frequency_hz, double echo_rate,
                     const PathRates& legs);

struct SplitFrequencies {
  double transmit_hz;
  double receive_hz;
};

// Where the two VFOs go for a contact on `nominal_hz`.
SplitFrequencies FrequenciesFor(double nominal_hz, const ModeShifts& shifts);

}  // namespace orvalin
