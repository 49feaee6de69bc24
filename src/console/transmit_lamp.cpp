#include "console/transmit_lamp.h"

#include <algorithm>
#include <cstdio>

#include "moon/utc_calendar.h"

namespace orvalin {

bool Transmitting(const Keying& keying) {
  return keying.cq_playing || keying.client_keyed || keying.cq_cut_off;
}

bool StopHasWork(const Keying& keying) {
  return Transmitting(keying) || keying.repeat_armed;
}

std::string Keyer(const Keying& keying) {
  if (keying.client_keyed) {
    return keying.client_address.empty() ? "rig-control client"
                                         : "rig-control client " + keying.client_address;
  }
  if (keying.cq_playing)
    return keying.repeat_armed ? "Repeat CQ" : "CQ SSB";
  if (keying.cq_cut_off)
    return "CQ SSB";
  return {};
}

namespace {

// "Repeat CQ: next call 19:04:00 (in 23 s)"
std::string NextCallText(std::int64_t at_ms, std::int64_t now_ms) {
  const UtcFields at = BreakDownUtc(at_ms / 1000);
  const long long seconds = (std::max<std::int64_t>(0, at_ms - now_ms) + 999) / 1000;
  char text[64];
  std::snprintf(text, sizeof text, "Repeat CQ: next call %02d:%02d:%02d (in %lld s)", at.hour,
                at.minute, at.second, seconds);
  return text;
}

}  // namespace

LampLook TransmitLampLook(const Keying& keying, std::int64_t now_ms) {
  if (keying.client_keyed || keying.cq_playing)
    return {Keyer(keying), Lamp::kTransmitting};
  if (keying.cq_cut_off)
    return {"CQ SSB cut off by the link's loss: RX; goes out when it returns", Lamp::kArmed};
  if (keying.repeat_armed)
    return {NextCallText(keying.next_call_ms, now_ms), Lamp::kArmed};
  return {"off", Lamp::kOff};
}

}  // namespace orvalin
