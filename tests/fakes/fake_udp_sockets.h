// A socket factory with no network behind it: every socket asked for cannot be made, so
// nothing ever leaves the machine. For tests that must hand the program a factory they
// never mean it to use.
#pragma once

#include <memory>

#include "platform/udp_socket.h"

namespace orvalin::testing {

class NoUdpSockets : public UdpSocketFactory {
 public:
  std::unique_ptr<UdpSocket> Create() override { return nullptr; }
  void Stop() override {}
};

}  // namespace orvalin::testing
