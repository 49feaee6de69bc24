// Split TX, Split RX, Reset and Resync RX, and the handling of the VFO reports they ask for.
// Receive is VFO A, transmit VFO B; the echo of a signal sent on x returns on x + D, with
// D = CurrentDoppler cut toward zero to whole hertz.
//
// What is never sent: a command built from a report that is not "FA"/"FB" followed by
// exactly eleven digits (line noise, a cut-off reply); a command whose frequency would
// fall outside 0 to 99999999999 Hz, or a shift that is not a finite 32-bit number of
// hertz. A mode command too long for the split command is left off it.
#pragma once

#include <string_view>

#include "moon/doppler_state.h"
#include "platform/serial_port.h"
#include "radio/cat_dispatcher.h"

namespace orvalin {

// Which VFO carries the Doppler offset; None until the first split press.
enum class SplitSide : int { SplitTx = 0, SplitRx = 1, None = -1 };

class SplitResync : public FrequencyReportHandler {
 public:
  // All three are the main window's and must outlive this object.
  SplitResync(DopplerState& doppler, const LinkState& link, SerialPort& port);

  void OnSplitTx();   // "Split TX": asks mode and VFO A; re-bases AppliedDoppler
  void OnSplitRx();   // "Split RX": asks mode and VFO A
  void OnReset();     // "Reset": RIT, XIT off, transmit on VFO A
  void OnResyncRx();  // "Resync RX": asks VFO B

  // A VFO A report repeats the split of the current side with the shift of the moment.
  void OnFrequencyA(std::string_view response) override;
  // A VFO B report puts VFO A on the echo of VFO B.
  void OnFrequencyB(std::string_view response) override;

  SplitSide SplitDirection() const { return split_direction_; }

 private:
  DopplerState& doppler_;
  const LinkState& link_;
  SerialPort& port_;
  SplitSide split_direction_ = SplitSide::None;
};

}  // namespace orvalin
