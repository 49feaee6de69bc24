// A small SNTP server for tests, on 127.0.0.1 at an ephemeral port: a thread that answers
// each request with whatever the test's responder builds (or stays silent).
#pragma once

#include <atomic>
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

class SntpTestServer {
 public:
  // Returns the reply to send, or nothing for silence.
  using Responder = std::function<std::optional<Datagram>(std::span<const std::uint8_t>)>;

  explicit SntpTestServer(Responder responder);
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
// the request's transmit stamp echoed, T2 = T1 + `offset` and T3 = T2 + `hold` seconds.
Datagram GoodReply(std::span<const std::uint8_t> request, double offset, double hold);

// A port on 127.0.0.1 where nobody listens (bound, then released).
std::uint16_t UnusedUdpPort();

}  // namespace orvalin::testing
