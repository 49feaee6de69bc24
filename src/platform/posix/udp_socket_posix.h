// UDP over POSIX sockets: IPv4 and IPv6, names through getaddrinfo, one connected socket
// per object. The factory's stop pipe is shared with every socket it made, so a socket
// still waiting when the factory goes keeps it alive.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/posix/stop_pipe.h"
#include "platform/udp_socket.h"

namespace orvalin::posix {

class UdpSocketPosix : public UdpSocket {
 public:
  explicit UdpSocketPosix(std::shared_ptr<const posix::StopPipe> stop) : stop_(std::move(stop)) {}
  ~UdpSocketPosix() override;
  UdpSocketPosix(const UdpSocketPosix&) = delete;
  UdpSocketPosix& operator=(const UdpSocketPosix&) = delete;

  ConnectStatus Connect(const std::string& host, std::uint16_t port) override;
  bool Send(std::span<const std::uint8_t> bytes) override;
  WaitStatus WaitReadable(std::chrono::milliseconds timeout) override;
  long Receive(std::span<std::uint8_t> buffer) override;
  std::string LastError() const override { return last_error_; }
  std::string PeerAddress() const override { return peer_; }

 private:
  void Close();
  void RecordErrno(const char* what);

  std::shared_ptr<const posix::StopPipe> stop_;
  int fd_ = -1;
  std::string last_error_;
  std::string peer_;
};

class UdpSocketFactoryPosix : public UdpSocketFactory {
 public:
  std::unique_ptr<UdpSocket> Create() override { return std::make_unique<UdpSocketPosix>(stop_); }
  void Stop() override { stop_->Raise(); }

 private:
  std::shared_ptr<posix::StopPipe> stop_ = std::make_shared<posix::StopPipe>();
};

}  // namespace orvalin::posix
