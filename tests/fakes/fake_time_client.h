// A time client with no server to ask: every query fails, the clock is never set.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "timesync/time_client.h"

namespace orvalin::testing {

class NoTimeServer : public TimeClient {
 public:
  bool Query(const std::string&, SntpReply&, std::uint16_t) override {
    ++queries;
    return false;
  }
  bool SetSystemClock(NtpStamp) override { return false; }
  void Stop() override {}
  std::atomic<int> queries{0};
};

}  // namespace orvalin::testing
