// UDP over POSIX sockets: IPv4, names through getaddrinfo, one connected socket per object.
#pragma once

#include <memory>
#include <string>

#include "platform/udp_socket.h"

namespace orvalin {

class PosixUdpSocket : public UdpSocket {
 public:
  PosixUdpSocket() = default;
  ~PosixUdpSocket() override;
  PosixUdpSocket(const PosixUdpSocket&) = delete;
  PosixUdpSocket& operator=(const PosixUdpSocket&) = delete;

  ConnectStatus Connect(const std::string& host, std::uint16_t port) override;
  bool Send(std::span<const std::uint8_t> bytes) override;
  WaitStatus WaitReadable(std::chrono::milliseconds timeout) override;
  long Receive(std::span<std::uint8_t> buffer) override;
  std::string LastError() const override { return last_error_; }

 private:
  void Close();
  void RecordErrno(const char* what);

  int fd_ = -1;
  std::string last_error_;
};

class PosixUdpSocketFactory : public UdpSocketFactory {
 public:
  std::unique_ptr<UdpSocket> Create() override { return std::make_unique<PosixUdpSocket>(); }
};

}  // namespace orvalin
