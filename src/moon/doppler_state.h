// The Doppler figures of the main window, shared by the tick and the split operations
// (both on the user-interface thread). All in hertz; two-way shift, negative while the
// Moon recedes.
#pragma once

namespace orvalin {

struct DopplerState {
  double CurrentDoppler = 0.0;  // shift computed by the last tick
  double AppliedDoppler = 0.0;  // shift up to which the transceiver has been moved
  double DopplerCarry = 0.0;    // fraction of a hertz owed, between -1 and 1
};

}  // namespace orvalin
