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

bool ReferenceNonZero(SntpHeader header) {
  return HeaderStamp(header, kReferenceOffset) != NtpStamp();
}

bool ReceiveNonZero(SntpHeader header) {
  return HeaderStamp(header, kReceiveOffset) != NtpStamp();
}

bool TransmitNonZero(SntpHeader header) {
  return HeaderStamp(header, kTransmitOffset) != NtpStamp();
}

bool OriginateMatches(SntpHeader header, NtpStamp sent) {
  return HeaderStamp(header, kOriginateOffset) == sent;
}

bool TransmitNotBeforeReceive(SntpHeader header) {
  return HeaderStamp(header, kTransmitOffset).SecondsSince(HeaderStamp(header, kReceiveOffset)) >=
         0.0;
}

bool DestinationNotBeforeOriginate(NtpStamp sent, NtpStamp destination) {
  return destination.SecondsSince(sent) >= 0.0;
}

bool DelayNotNegative(SntpHeader header, NtpStamp sent, NtpStamp destination) {
  const double held =
      HeaderStamp(header, kTransmitOffset).SecondsSince(HeaderStamp(header, kReceiveOffset));
  return destination.SecondsSince(sent) - held >= -kDelayToleranceSeconds;
}

SntpError CheckSntpReply(std::span<const std::uint8_t> reply, NtpStamp sent, NtpStamp destination) {
  if (!IsLongEnough(reply))
    return SntpError::kTooShort;
  const SntpHeader header = reply.first<kSntpHeaderSize>();
  if (!IsServerMode(header))
    return SntpError::kNotServerMode;
  if (!LeapNotAlarm(header))
    return SntpError::kLeapAlarm;
  if (!StratumInRange(header))
    return SntpError::kStratumOutOfRange;
  if (!ReferenceNonZero(header))
    return SntpError::kReferenceZero;
  if (!ReceiveNonZero(header))
    return SntpError::kReceiveZero;
  if (!TransmitNonZero(header))
    return SntpError::kTransmitZero;
  if (!OriginateMatches(header, sent))
    return SntpError::kOriginateMismatch;
  if (!TransmitNotBeforeReceive(header))
    return SntpError::kTransmitBeforeReceive;
  if (!DestinationNotBeforeOriginate(sent, destination))
    return SntpError::kDestinationBeforeOriginate;
  if (!DelayNotNegative(header, sent, destination))
    return SntpError::kNegativeDelay;
  return SntpError::kNone;
}

}  // namespace orvalin
