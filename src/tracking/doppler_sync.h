// Doppler Sync: follows the shift by stepping the receive VFO one hertz per "UP0;" /
// "DN0;", and with a transmit correction (the constant-on-Moon and full-Doppler modes) VFO
// B by its drift ("UPB0;" / "DNB0;"). Each VFO has its account in DopplerState: the shift
// followed, how far the VFO has been moved, the fraction of a hertz carried and the whole
// hertz not sent yet.
//
// Doppler Sync counts from the tick of its box; after Split TX, from the press, even when
// the box is ticked later (DopplerState::CountFromSplit). While a split or resync sets a
// VFO (DopplerState::StepsHeld, TransmitStepsHeld) its steps stay owed for the first tick
// after it. While the link is down no steps are sent and none are owed. A failed write is
// ignored (SendCat): the state has moved on, so hertz the port did not take are not sent
// again. Never allocates. User-interface thread only.
#pragma once

#include <array>

#include "moon/eme_doppler.h"
#include "platform/serial_port.h"
#include "radio/link_state.h"
#include "tracking/doppler_state.h"

namespace orvalin {

// One run of Doppler Sync steps is at most 249 commands (996 bytes) in one write, and as
// many of VFO B (1245 bytes) in the constant-on-Moon mode.
inline constexpr int kMaxStepsPerTick = 249;

class DopplerSync {
 public:
  // `on` is the main window's box, read at every call; all must outlive this object.
  DopplerSync(DopplerState& state, const LinkState& link, const bool& on, SerialPort& port);

  // Takes the tick's shifts as the current ones and, with Sync on and the link up, sends
  // the steps due (at most kMaxStepsPerTick per VFO).
  void Follow(const ModeShifts& shifts);

 private:
  void SendOwedSteps();

  DopplerState& state_;
  const LinkState& link_;
  const bool& on_;
  SerialPort& port_;
  std::array<char, 4 * kMaxStepsPerTick + 5 * kMaxStepsPerTick> run_{};
};

}  // namespace orvalin
