#include "timesync/sntp_packet.h"

#include <algorithm>

namespace orvalin {

namespace {
// Leap indicator 0, version 3, mode 3 (client).
constexpr std::uint8_t kClientFirstByte = 0x1B;
}  // namespace

std::array<std::uint8_t, kSntpHeaderSize> BuildSntpRequest(NtpStamp transmit) {
  std::array<std::uint8_t, kSntpHeaderSize> request{};
  request[0] = kClientFirstByte;
  const auto wire = transmit.ToNetwork();
  std::copy(wire.begin(), wire.end(), request.begin() + kTransmitOffset);
  return request;
}

SntpError ParseSntpReply(std::span<const std::uint8_t> bytes, NtpStamp sent, NtpStamp destination,
                         SntpReply& reply) {
  const SntpError verdict = CheckSntpReply(bytes, sent, destination);
  if (verdict != SntpError::kNone)
    return verdict;
  const SntpHeader header = bytes.first<kSntpHeaderSize>();
  reply.LeapIndicator = header[0] >> 6;
  reply.Stratum = header[1];
  reply.OriginateStamp = HeaderStamp(header, kOriginateOffset);
  reply.ReceiveStamp = HeaderStamp(header, kReceiveOffset);
  reply.TransmitStamp = HeaderStamp(header, kTransmitOffset);
  reply.DestinationStamp = destination;
  // ((T2 - T1) + (T3 - T4)) / 2, each difference signed (RFC 5905): the server's stamps are
  // read in the era nearest to ours, so a server past the 2036 wrap gives its true offset.
  reply.ClockOffset = (reply.ReceiveStamp.SecondsSince(reply.OriginateStamp) +
                       reply.TransmitStamp.SecondsSince(reply.DestinationStamp)) *
                      0.5;
  return SntpError::kNone;
}

double RoundTripDelay(const SntpReply& reply) {
  return reply.DestinationStamp.SecondsSince(reply.OriginateStamp) -
         reply.TransmitStamp.SecondsSince(reply.ReceiveStamp);
}

}  // namespace orvalin
