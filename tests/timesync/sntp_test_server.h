// A small SNTP server for tests, on 127.0.0.1 (or ::1) at an ephemeral port: a thread that
// answers each request with whatever the test's responder builds (or stays silent).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "timesync/ntp_stamp.h"

namespace orvalin::testing {

using Datagram = std::vector<std::uint8_t>;

enum class Loopback { kIpv4, kIpv6 };

class SntpTestServer {
 public:
  // Returns the reply to send, or nothing for silence.
  using Responder = std::function<std::optional<Datagram>(std::span<const std::uint8_t>)>;

  explicit SntpTestServer(Responder responder, Loopback loopback = Loopback::kIpv4);
  ~SntpTestServer();
  SntpTestServer(const SntpTestServer&) = delete;
  SntpTestServer& operator=(const SntpTestServer&) = delete;

  std::uint16_t Port() const { return port_; }
  std::vector<Datagram> Requests() const;

 private:
  void Serve();

  Responder responder_;
  int fd_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<Datagram> requests_;
  std::thread thread_;
};

// A well-formed server reply to `request`: stratum 2, leap indicator 0, version 4, mode 4,
// the request's transmit stamp echoed, T2 = T1 + `offset` and T3 = T2 + `hold` seconds,
// the reference stamp 64 s before T2.
Datagram GoodReply(std::span<const std::uint8_t> request, double offset, double hold);

// The server's reply stamps (reference, T2, T3) all set to `server_time`: a server whose
// clock reads that, answering at once.
Datagram ReplyAt(std::span<const std::uint8_t> request, NtpStamp server_time);

// Puts `stamp` at `offset` of a datagram.
void PutStamp(Datagram& packet, std::size_t offset, NtpStamp stamp);

// False when this machine has no ::1 to bind to.
bool Ipv6LoopbackUsable();

// A port on 127.0.0.1 where nobody listens (bound, then released).
std::uint16_t UnusedUdpPort();

}  // namespace orvalin::testing
