// What the radio link shows in the operator's window, as the K3's responses come in.
// Implemented by the console over the window's controls, and by a recording fake in tests.
// Calls come from the user-interface thread only (OnCatReceived); the window cannot refuse
// them, so nothing is returned.
#pragma once

#include <string_view>

namespace orvalin {

class LinkView {
 public:
  virtual ~LinkView() = default;

  // The K3 reported its CW speed: `text` is what followed "KS", as it came; `wpm` is the
  // number read from it, unchecked (the window keeps its slider within its own range).
  virtual void ShowCwSpeed(std::string_view text, int wpm) = 0;

  // The K3 answered a speed or VFO query: the link is up and a mode can be set up.
  virtual void EnableModeButtons() = 0;
};

}  // namespace orvalin
