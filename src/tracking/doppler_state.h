// The Doppler figures of the main window, shared by the tick and the split operations
// (both on the user-interface thread). All in hertz; two-way shift, negative while the
// Moon recedes.
#pragma once

#include <cstdint>

namespace orvalin {

struct DopplerState {
  // Shift the receive VFO follows: the two-way shift in the own echo mode, the shift of the
  // chosen strategy otherwise (moon/eme_doppler.h). Computed by the last tick and, while
  // Doppler Sync steps between ticks, carried forward along its rate; the tick's figure is
  // the shift at the tick's instant, which for the analytic theory is the whole second.
  double CurrentDoppler = 0.0;
  double AppliedDoppler = 0.0;  // shift up to which the transceiver has been moved
  double DopplerCarry = 0.0;    // fraction of a hertz owed, at most half either way
  // Whole hertz of Doppler Sync steps not sent yet: one tick sends at most 249 steps,
  // the rest go with the following ticks. Positive means "UP0;" still owed.
  std::int64_t DopplerOwed = 0;
  // A split or resync is setting VFO A and reading it back: Doppler Sync keeps its steps
  // owed meanwhile, so that the read-back sees the set alone and no step is overwritten.
  bool StepsHeld = false;
  // Split TX started Doppler Sync's count while the box may still be unticked: until it is
  // ticked, AppliedDoppler stays at the shift of the press, so that Sync's first steps
  // catch up the drift since then and the echo lands on VFO A. The first tick with Sync on
  // ends it, and so does any other re-base (a band change, the link's return).
  bool CountFromSplit = false;

  // The transmitter's correction, non-zero only in the constant-on-Moon and full-Doppler-to-DX
  // modes, and Doppler
  // Sync's account of it, stepped on VFO B ("UPB0;" / "DNB0;") as the receive shift is on
  // VFO A. A split puts CurrentDoppler - CurrentTransmitDoppler between the VFOs.
  double CurrentTransmitDoppler = 0.0;
  double AppliedTransmitDoppler = 0.0;
  double TransmitCarry = 0.0;
  std::int64_t TransmitOwed = 0;
  bool TransmitStepsHeld = false;  // a split sets VFO B and reads it back

  // The only ways to re-base Doppler Sync: it counts its later steps from `shift_hz`, the
  // VFO stays where it is, and the steps owed and the fraction carried are dropped. The
  // carry is dropped on every re-base, Split TX's included: it is the part of a hertz the
  // VFO lags the old start, and says nothing of where the VFO sits against the new one.
  void RebaseReceive(double shift_hz) {
    AppliedDoppler = shift_hz;
    DopplerOwed = 0;
    DopplerCarry = 0.0;
    CountFromSplit = false;
  }
  void RebaseTransmit(double shift_hz) {
    AppliedTransmitDoppler = shift_hz;
    TransmitOwed = 0;
    TransmitCarry = 0.0;
  }
};

}  // namespace orvalin
