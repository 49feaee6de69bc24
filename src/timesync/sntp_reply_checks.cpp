#include "timesync/sntp_reply_checks.h"

namespace orvalin {

namespace {
constexpr int kModeServer = 4;
constexpr int kLeapAlarm = 3;
constexpr int kStratumLowest = 1;
constexpr int kStratumHighest = 15;
}  // namespace

NtpStamp HeaderStamp(SntpHeader header, std::size_t offset) {
  return NtpStamp::FromNetwork(std::span<const std::uint8_t, 8>(header.data() + offset, 8));
}

bool IsLongEnough(std::span<const std::uint8_t> reply) {
  return reply.size() >= kSntpHeaderSize;
}

bool IsServerMode(SntpHeader header) {
  return (header[0] & 0x07) == kModeServer;
}

bool LeapNotAlarm(SntpHeader header) {
  return (header[0] >> 6) != kLeapAlarm;
}

bool StratumInRange(SntpHeader header) {
  return header[1] >= kStratumLowest && header[1] <= kStratumHighest;
}

bool TransmitNonZero(SntpHeader header) {
  return HeaderStamp(header, kTransmitOffset) != NtpStamp();
}

bool OriginateMatches(SntpHeader header, NtpStamp sent) {
  return HeaderStamp(header, kOriginateOffset) == sent;
}

SntpError CheckSntpReply(std::span<const std::uint8_t> reply, NtpStamp sent) {
  if (!IsLongEnough(reply))
    return SntpError::kTooShort;
  const SntpHeader header = reply.first<kSntpHeaderSize>();
  if (!IsServerMode(header))
    return SntpError::kNotServerMode;
  if (!LeapNotAlarm(header))
    return SntpError::kLeapAlarm;
  if (!StratumInRange(header))
    return SntpError::kStratumOutOfRange;
  if (!TransmitNonZero(header))
    return SntpError::kTransmitZero;
  if (!OriginateMatches(header, sent))
    return SntpError::kOriginateMismatch;
  return SntpError::kNone;
}

}  // namespace orvalin
