// One UDP exchange with a peer, as the time client needs it. A new socket per query; the
// factory that makes them can end every wait of its sockets at once, for a prompt
// shutdown.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace orvalin {

enum class WaitStatus { kReadable, kTimedOut, kStopped, kError };
enum class ConnectStatus { kConnected, kNameNotFound, kStopped, kFailed };

class UdpSocket {
 public:
  virtual ~UdpSocket() = default;  // closes the socket
  // Resolves `host` (an IPv4 or IPv6 literal, or a name with IPv4 or IPv6 addresses),
  // creates the socket and connects it, trying the resolver's addresses in its order until
  // one connects. kNameNotFound when the resolver has no address for it; kStopped when the
  // factory was stopped first or while the name was being resolved.
  virtual ConnectStatus Connect(const std::string& host, std::uint16_t port) = 0;
  // Sends one datagram; true when all bytes went.
  virtual bool Send(std::span<const std::uint8_t> bytes) = 0;
  // kStopped as soon as the factory is stopped, whatever the time-out.
  virtual WaitStatus WaitReadable(std::chrono::milliseconds timeout) = 0;
  // Receives one datagram into `buffer`; its length, or -1 on error.
  virtual long Receive(std::span<std::uint8_t> buffer) = 0;
  // What went wrong last, in words ("name not found: host", "connection refused", ...).
  virtual std::string LastError() const = 0;
  // The numeric address and port connected to: "192.0.2.1:123", "[::1]:123". Empty until
  // Connect succeeds.
  virtual std::string PeerAddress() const = 0;
};

class UdpSocketFactory {
 public:
  virtual ~UdpSocketFactory() = default;
  virtual std::unique_ptr<UdpSocket> Create() = 0;
  // Any thread: every Connect and WaitReadable of the sockets made here, under way or
  // later, returns kStopped at once. For good.
  virtual void Stop() = 0;
};

}  // namespace orvalin
