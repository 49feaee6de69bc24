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
  if (reply.Stratum < 1 || reply.Stratum > 15 || reply.LeapIndicator == 3 ||
      !std::isfinite(reply.ClockOffset) || !std::isfinite(orvalin::RoundTripDelay(reply))) {
    __builtin_trap();
  }
  const orvalin::SystemTime corrected = destination.AddSeconds(reply.ClockOffset).ToSystemTime();
  if (corrected.milliseconds < 0 || corrected.milliseconds > 999)
    __builtin_trap();
  return 0;
}
