// The SNTP request we send and the reading of a server's reply. Pure functions over
// bytes: the parser never reads past the span it is given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "timesync/ntp_stamp.h"
#include "timesync/sntp_error.h"
#include "timesync/sntp_reply_checks.h"

namespace orvalin {

// Room for the header, a 4-byte key identifier and a 16-byte digest; only the header is read.
inline constexpr std::size_t kSntpReplyAreaSize = 68;

// The result of one query.
struct SntpReply {
  std::int32_t LeapIndicator = 0;
  std::int32_t Stratum = 0;
  NtpStamp OriginateStamp;    // T1, as the server echoed it
  NtpStamp ReceiveStamp;      // T2
  NtpStamp TransmitStamp;     // T3
  NtpStamp DestinationStamp;  // T4: our clock when the reply became readable
  double ClockOffset = 0.0;   // seconds to add to our clock; positive when it is behind
  // Numeric address and port the reply came from ("192.0.2.1:123", "[::1]:123"); the time
  // client fills it, the parser does not.
  std::string ServerAddress;
};

// 48 bytes: version 3, mode 3 (client), our transmit stamp; everything else zero.
std::array<std::uint8_t, kSntpHeaderSize> BuildSntpRequest(NtpStamp transmit);

// Checks `bytes` against the request stamped `sent` and the arrival `destination` (T4)
// and, when it is accepted, fills every time field of `reply` and returns kNone. A refused reply
// returns the check that failed and leaves `reply` untouched.
SntpError ParseSntpReply(std::span<const std::uint8_t> bytes, NtpStamp sent, NtpStamp destination,
                         SntpReply& reply);

// (T4 - T1) - (T3 - T2): the time spent on the network, in seconds.
double RoundTripDelay(const SntpReply& reply);

}  // namespace orvalin
