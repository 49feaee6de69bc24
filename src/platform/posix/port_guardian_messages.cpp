#include "platform/posix/port_guardian_messages.h"

#include <algorithm>

namespace orvalin::posix {

std::string KeyedMessage(std::string_view stop_bytes) {
  const std::size_t size = std::min(stop_bytes.size(), kMaxDyingGasp);
  std::string message(1, static_cast<char>(size));
  message.append(stop_bytes.substr(0, size));
  return message;
}

std::string QuitMessage() {
  return std::string(1, static_cast<char>(kQuitMessage));
}

void GuardianMessages::Feed(std::span<const char> bytes) {
  for (const char byte : bytes) {
    if (quit_ || malformed_)
      return;  // nothing after either counts
    Take(byte);
  }
}

void GuardianMessages::Take(char byte) {
  if (expected_ < 0) {
    const auto length = static_cast<unsigned char>(byte);
    if (length == kQuitMessage) {
      quit_ = true;
      return;
    }
    if (length > kMaxDyingGasp) {
      malformed_ = true;
      return;
    }
    pending_.clear();
    expected_ = length;
  } else {
    pending_.push_back(byte);
    --expected_;
  }
  if (expected_ == 0) {
    stop_bytes_ = pending_;
    expected_ = -1;
  }
}

}  // namespace orvalin::posix
