// What the program tells its port guardian (port_guardian.h), and how the guardian reads
// it back. A message is one length byte followed by that many bytes:
//   1..kMaxDyingGasp  keyed: write these bytes to the port if the program dies now
//   0                 released: nothing to write
//   kQuitMessage      the program closes the port in order: end without writing
// Any other length is a stream the guardian cannot trust; it ends without writing.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/posix/process_signals.h"

namespace orvalin::posix {

inline constexpr unsigned char kQuitMessage = 0xff;

// `stop_bytes` cut to kMaxDyingGasp; empty is the released message.
std::string KeyedMessage(std::string_view stop_bytes);
std::string QuitMessage();

// The guardian's side: fed the bytes in whatever pieces they arrive.
class GuardianMessages {
 public:
  void Feed(std::span<const char> bytes);
  // What to write if the program dies now; empty while released.
  std::string_view StopBytes() const { return stop_bytes_; }
  bool QuitSeen() const { return quit_; }
  bool Malformed() const { return malformed_; }

 private:
  void Take(char byte);

  std::string stop_bytes_;
  std::string pending_;  // the message being read, after its length byte
  int expected_ = -1;    // bytes still to come of it; -1 between messages
  bool quit_ = false;
  bool malformed_ = false;
};

}  // namespace orvalin::posix
