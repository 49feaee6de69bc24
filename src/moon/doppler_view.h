// Where the Doppler tick shows the shift: the big figure of the operator's window.
// Implemented by the console over the window's controls, and by a recording fake in tests.
// Called from the user-interface thread only, once every tick.
#pragma once

#include <string_view>

namespace orvalin {

class DopplerView {
 public:
  virtual ~DopplerView() = default;

  // The shift in whole hertz, as "%4.0f" writes it (" 107", "-1235"); never cut short.
  virtual void ShowDoppler(std::string_view figure) = 0;
};

}  // namespace orvalin
