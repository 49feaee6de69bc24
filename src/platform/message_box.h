// Shows an error to the operator and waits until it is dismissed (modal, stop icon).
#pragma once

#include <string_view>

namespace orvalin {

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void ShowError(std::string_view text) = 0;
};

}  // namespace orvalin
