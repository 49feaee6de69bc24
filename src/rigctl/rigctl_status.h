// What the rig-control port is doing, as plain data and as one line of text for the
// status line and standard error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvalin {

struct RigctlStatus {
  int port = 0;         // 0: off
  std::string address;  // where it listens, or tried to
  std::string error;    // why it could not listen; empty while it listens
  std::size_t clients = 0;
  std::string ptt_holder;  // the address of the client keying the transmitter, if one does
};

// "Rig-control port 4532: 2 clients", "Rig-control port 4532: no clients",
// "Rig-control port 4532: cannot listen on 127.0.0.1 (Address already in use)"; empty
// while the port is off. Listening on any address but this machine's own loopback, it
// warns: "Rig-control port 4532: no clients; open to the network on 0.0.0.0, no password".
// While a client keys the transmitter: "Rig-control port 4532: 1 client; transmitter
// keyed by 127.0.0.1:40312".
std::string RigctlStatusText(const RigctlStatus& status);

// A numeric address only this machine reaches: 127.0.0.0/8, ::1, or 127.x.x.x mapped into
// IPv6. Anything else (0.0.0.0, ::, a LAN address) is open to the network.
bool IsLoopbackAddress(std::string_view address);

}  // namespace orvalin
