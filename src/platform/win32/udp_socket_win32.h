// UDP over Winsock: IPv4 and IPv6, names through getaddrinfo, one connected socket per
// object. Every wait watches the factory's stop event too, so a stop ends it at once; the
// event is shared with every socket made, so a socket still waiting when the factory goes
// keeps it alive. A name is looked up on a thread of its own (the resolver cannot be
// interrupted): a stop ends the wait for it and leaves the lookup to finish by itself.
#pragma once

#include <memory>
#include <string>

#include "platform/udp_socket.h"

namespace orvalin::win32 {

// Winsock started for the life of the object (WSAStartup / WSACleanup), and the stop event.
class WinsockSession;

class UdpSocketFactoryWin32 : public UdpSocketFactory {
 public:
  UdpSocketFactoryWin32();
  ~UdpSocketFactoryWin32() override;
  std::unique_ptr<UdpSocket> Create() override;
  void Stop() override;

 private:
  std::shared_ptr<WinsockSession> session_;
};

}  // namespace orvalin::win32
