// What the rig-control port is doing, as plain data and as one line of text for the
// status line and standard error.
#pragma once

#include <cstddef>
#include <string>

namespace orvalin {

struct RigctlStatus {
  int port = 0;         // 0: off
  std::string address;  // where it listens, or tried to
  std::string error;    // why it could not listen; empty while it listens
  std::size_t clients = 0;
};

// "Rig-control port 4532: 2 clients", "Rig-control port 4532: no clients",
// "Rig-control port 4532: cannot listen on 127.0.0.1 (Address already in use)"; empty
// while the port is off.
std::string RigctlStatusText(const RigctlStatus& status);

}  // namespace orvalin
