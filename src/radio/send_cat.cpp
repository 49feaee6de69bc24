#include "radio/send_cat.h"

#include <chrono>

#include "radio/k3_commands.h"

namespace orvalin {

void SendCat(SerialPort& port, std::string_view text) {
  if (text.empty())
    return;
  const auto deadline = std::chrono::milliseconds(
      k3::kWriteMsPerByte * static_cast<long>(text.size()) + k3::kWriteMsConstant);
  // A short or failed write is not retried: the K3 gets the next command regardless.
  (void)port.Write(text, deadline);
}

}  // namespace orvalin
