// What the time-sync worker needs of a time client: one query, one clock setting, and a
// stop that cuts a query short.
#pragma once

#include <cstdint>
#include <string>

#include "timesync/ntp_stamp.h"
#include "timesync/sntp_packet.h"

namespace orvalin {

class TimeClient {
 public:
  virtual ~TimeClient() = default;
  // True when `host` answered with an acceptable reply; `reply` is then complete.
  virtual bool Query(const std::string& host, SntpReply& reply, std::uint16_t port) = 0;
  // True when the system clock was set to `stamp` (UTC), read in the era nearest to the
  // local clock.
  virtual bool SetSystemClock(NtpStamp stamp) = 0;
  // Any thread: a query under way fails at once, and so does every later one. For good.
  virtual void Stop() = 0;
};

}  // namespace orvalin
