// The rules a server's reply must meet before its time is used (RFC 4330 header, RFC 5905
// time stamp arithmetic). Each check is one rule; CheckSntpReply applies them in order and
// names the first that fails.
//
// Time stamps are compared by their signed 64-bit difference (NtpStamp::SecondsSince), so
// each one is read in the era nearest to the others and the checks hold across the 2036
// wrap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "timesync/ntp_stamp.h"
#include "timesync/sntp_error.h"

namespace orvalin {

// The NTP header: the request is exactly this; replies may carry a key and digest after it.
inline constexpr std::size_t kSntpHeaderSize = 48;
inline constexpr std::size_t kReferenceOffset = 16;  // when the server's clock was last set
inline constexpr std::size_t kOriginateOffset = 24;  // T1: our transmit stamp, echoed
inline constexpr std::size_t kReceiveOffset = 32;    // T2: request arrived at the server
inline constexpr std::size_t kTransmitOffset = 40;   // T3: reply left the server

// How far the round-trip delay may fall below zero before the reply is refused: our
// stamps are whole milliseconds, so T4 - T1 may read up to 1 ms short, and as much again
// for the server's own stamps.
inline constexpr double kDelayToleranceSeconds = 0.002;

using SntpHeader = std::span<const std::uint8_t, kSntpHeaderSize>;

// Anything shorter cannot hold the time stamps.
bool IsLongEnough(std::span<const std::uint8_t> reply);
// Mode 4: a server's answer, not an echo of our own client packet or a broadcast.
bool IsServerMode(SntpHeader header);
// Leap indicator 3 is the alarm: the server's own clock is not synchronised.
bool LeapNotAlarm(SntpHeader header);
// 0 is a kiss-o'-death or unspecified, 16 and up is unsynchronised.
bool StratumInRange(SntpHeader header);
// A zero reference stamp says the server's clock has never been set.
bool ReferenceNonZero(SntpHeader header);
// A zero receive stamp (T2) means the server did not say when the request arrived.
bool ReceiveNonZero(SntpHeader header);
// A zero transmit stamp (T3) means the server has no time to give.
bool TransmitNonZero(SntpHeader header);
// The server must echo the stamp we sent, or the reply is not the answer to our request.
bool OriginateMatches(SntpHeader header, NtpStamp sent);
// T3 >= T2: the reply cannot leave the server before the request arrived there.
bool TransmitNotBeforeReceive(SntpHeader header);
// T4 >= T1: our clock went back while the request was out (someone set it); the
// measurement is void.
bool DestinationNotBeforeOriginate(NtpStamp sent, NtpStamp destination);
// (T4 - T1) - (T3 - T2) >= -kDelayToleranceSeconds: the server cannot have held the
// request longer than the whole round trip took.
bool DelayNotNegative(SntpHeader header, NtpStamp sent, NtpStamp destination);

// kNone when every rule holds for a reply to the request stamped `sent` that became
// readable at `destination` (T4), else the first one broken.
SntpError CheckSntpReply(std::span<const std::uint8_t> reply, NtpStamp sent, NtpStamp destination);

// The stamp at `offset` of a header.
NtpStamp HeaderStamp(SntpHeader header, std::size_t offset);

}  // namespace orvalin
