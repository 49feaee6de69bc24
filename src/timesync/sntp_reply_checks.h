// The rules a server's reply must meet before its time is used (RFC 4330 header).
// Each check is one rule; CheckSntpReply applies them in order and names the first that
// fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "timesync/ntp_stamp.h"
#include "timesync/sntp_error.h"

namespace orvalin {

// The NTP header: the request is exactly this; replies may carry a key and digest after it.
inline constexpr std::size_t kSntpHeaderSize = 48;
inline constexpr std::size_t kOriginateOffset = 24;  // T1: our transmit stamp, echoed
inline constexpr std::size_t kReceiveOffset = 32;    // T2: request arrived at the server
inline constexpr std::size_t kTransmitOffset = 40;   // T3: reply left the server

using SntpHeader = std::span<const std::uint8_t, kSntpHeaderSize>;

// Anything shorter cannot hold the time stamps.
bool IsLongEnough(std::span<const std::uint8_t> reply);
// Mode 4: a server's answer, not an echo of our own client packet or a broadcast.
bool IsServerMode(SntpHeader header);
// Leap indicator 3 is the alarm: the server's own clock is not synchronised.
bool LeapNotAlarm(SntpHeader header);
// 0 is a kiss-o'-death or unspecified, 16 and up is unsynchronised.
bool StratumInRange(SntpHeader header);
// A zero transmit stamp means the server has no time to give.
bool TransmitNonZero(SntpHeader header);
// The server must echo the stamp we sent, or the reply is not the answer to our request.
bool OriginateMatches(SntpHeader header, NtpStamp sent);

// kNone when every rule holds, else the first one broken.
SntpError CheckSntpReply(std::span<const std::uint8_t> reply, NtpStamp sent);

// The stamp at `offset` of a header.
NtpStamp HeaderStamp(SntpHeader header, std::size_t offset);

}  // namespace orvalin
