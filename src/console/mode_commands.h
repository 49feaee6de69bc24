// The CW, SSB and WSJT set-ups, the four stored CW messages and the CW speed slider.
// Each handler hands its fixed commands to the CatPacer, which gives the K3 its time
// after the switch taps; a failed write is ignored and the handler goes on with its
// enabling and title. A set-up ends by asking for its VOX state (AskForVox): the K3's
// answer to that "VX;" turns VOX over once if it differs.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/controls.h"
#include "radio/cat_dispatcher.h"
#include "radio/cat_pacer.h"
#include "radio/link_state.h"

namespace orvalin {

class ModeCommands {
 public:
  // All are the main window's and must outlive this object. `title_text` is read at
  // each mode click, so a later change of the base title is picked up.
  ModeCommands(LinkState& link, Controls& controls, CatPacer& pacer, const Clock& clock,
               const std::string& title_text);

  void OnCw();    // 1023
  void OnSsb();   // 1024
  void OnWsjt();  // 1025

  void OnCwMessage1();  // 1000
  void OnCwMessage2();  // 1001
  void OnCwMessage3();  // 1002
  void OnCwMessage4();  // 1003

  // Any horizontal-scroll notification of the speed slider (1017). Writes the speed only
  // when the position differs from CwSpeed.
  void OnHScroll();

 private:
  enum Mode : int { kCw = 0, kSsb = 1, kWsjt = 2 };
  void SetUp(Mode mode);
  void SendCwMessage(int number);

  LinkState& link_;
  Controls& controls_;
  CatPacer& pacer_;
  const Clock& clock_;
  const std::string& title_text_;
};

}  // namespace orvalin
