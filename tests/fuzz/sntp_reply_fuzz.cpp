// Hostile datagrams through the SNTP reply parser: it must never read past the bytes it is
// given, and whatever it accepts must meet every rule and give a usable offset.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "timesync/sntp_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const orvalin::NtpStamp destination(3689939160, 0);
  orvalin::SntpReply reply;
  (void)orvalin::ParseSntpReply(bytes, orvalin::NtpStamp(3689939160, 0), destination, reply);

  // Against the stamp the datagram itself echoes, so the accepting path is reached as well.
  if (bytes.size() < orvalin::kOriginateOffset + 8)
    return 0;
  const auto echoed = orvalin::NtpStamp::FromNetwork(bytes.subspan<orvalin::kOriginateOffset, 8>());
  if (orvalin::ParseSntpReply(bytes, echoed, destination, reply) != orvalin::SntpError::kNone) {
    return 0;
  }
  const double delay = orvalin::RoundTripDelay(reply);
  if (reply.Stratum < 1 || reply.Stratum > 15 || reply.LeapIndicator == 3 ||
      !std::isfinite(reply.ClockOffset) || !std::isfinite(delay) ||
      delay < -orvalin::kDelayToleranceSeconds ||
      reply.TransmitStamp.SecondsSince(reply.ReceiveStamp) < 0.0 ||
      reply.DestinationStamp.SecondsSince(reply.OriginateStamp) < 0.0) {
    __builtin_trap();
  }
  // Read near the destination's own instant (2016-12-05), as the client reads it near now.
  const orvalin::SystemTime corrected =
      destination.AddSeconds(reply.ClockOffset).ToSystemTime({1480950360, 0});
  if (corrected.milliseconds < 0 || corrected.milliseconds > 999)
    __builtin_trap();
  return 0;
}
