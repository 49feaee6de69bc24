// One UDP exchange with a peer, as the time client needs it. A new socket per query.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace orvalin {

enum class WaitStatus { kReadable, kTimedOut, kError };
enum class ConnectStatus { kConnected, kNameNotFound, kFailed };

class UdpSocket {
 public:
  virtual ~UdpSocket() = default;  // closes the socket
  // Resolves `host` (dotted IPv4 or a name), creates the socket and connects it.
  // kNameNotFound when the resolver has no address for it.
  virtual ConnectStatus Connect(const std::string& host, std::uint16_t port) = 0;
  // Sends one datagram; true when all bytes went.
  virtual bool Send(std::span<const std::uint8_t> bytes) = 0;
  virtual WaitStatus WaitReadable(std::chrono::milliseconds timeout) = 0;
  // Receives one datagram into `buffer`; its length, or -1 on error.
  virtual long Receive(std::span<std::uint8_t> buffer) = 0;
  // What went wrong last, in words ("name not found: host", "connection refused", ...).
  virtual std::string LastError() const = 0;
};

class UdpSocketFactory {
 public:
  virtual ~UdpSocketFactory() = default;
  virtual std::unique_ptr<UdpSocket> Create() = 0;
};

}  // namespace orvalin
