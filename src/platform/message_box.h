// Shows an error to the operator and waits until it is dismissed (modal, stop icon).
// Only for windows that are opened while nothing can key the transmitter (Setup): a modal
// box holds the window, and Stop, out of reach, and a box opened from a timer holds that
// timer until it is dismissed. What a path that may key has to say goes on the status
// line (views/status_view.h).
#pragma once

#include <string_view>

namespace orvalin {

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void ShowError(std::string_view text) = 0;
};

}  // namespace orvalin
