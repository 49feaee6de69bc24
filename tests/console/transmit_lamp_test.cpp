// The transmit lamp's texts and colours, and the rules for Stop and the set-up buttons, for
// each state of the transmitter.
#include "console/transmit_lamp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orvalin {
namespace {

// 2026-12-16 19:03:37 UTC, in ms since 1970.
constexpr std::int64_t kNowMs = (1797379200LL + 19 * 3600 + 3 * 60 + 37) * 1000;
constexpr std::int64_t kNextCallMs = (1797379200LL + 19 * 3600 + 4 * 60) * 1000;

Keying Client(std::string address) {
  Keying k;
  k.client_keyed = true;
  k.client_address = std::move(address);
  return k;
}
Keying Cq(bool repeat) {
  Keying k;
  k.cq_playing = true;
  k.repeat_armed = repeat;
  k.next_call_ms = kNextCallMs;
  return k;
}
Keying Armed(std::int64_t next_call_ms) {
  Keying k;
  k.repeat_armed = true;
  k.next_call_ms = next_call_ms;
  return k;
}
Keying CutOff() {
  Keying k;
  k.cq_cut_off = true;
  return k;
}

struct Case {
  const char* name;
  Keying keying;
  std::string text;
  Lamp lamp;
  bool transmitting;  // set-up buttons refused
  bool stop;          // Stop usable whatever the mode
};

TEST(TransmitLamp, SaysWhoKeysOrWhenRepeatCqCallsAndWhatStopAndTheButtonsDo) {
  const Case cases[] = {
      {"Nobody", Keying{}, "off", Lamp::kOff, false, false},
      {"CqSsb", Cq(false), "CQ SSB", Lamp::kTransmitting, true, true},
      {"RepeatCqCalling", Cq(true), "Repeat CQ", Lamp::kTransmitting, true, true},
      {"Client", Client("127.0.0.1:40312"), "rig-control client 127.0.0.1:40312",
       Lamp::kTransmitting, true, true},
      {"ClientOfUnknownAddress", Client(""), "rig-control client", Lamp::kTransmitting, true, true},
      {"RepeatCqArmed", Armed(kNextCallMs), "Repeat CQ: next call 19:04:00 (in 23 s)", Lamp::kArmed,
       false, true},
      {"RepeatCqArmedPartSecondRoundsUp", Armed(kNextCallMs + 400),
       "Repeat CQ: next call 19:04:00 (in 24 s)", Lamp::kArmed, false, true},
      {"RepeatCqDueNow", Armed(kNowMs - 5), "Repeat CQ: next call 19:03:36 (in 0 s)", Lamp::kArmed,
       false, true},
      {"CqCutOffByTheLink", CutOff(),
       "CQ SSB cut off by the link's loss: RX; goes out when it returns", Lamp::kArmed, true, true},
  };
  for (const Case& c : cases) {
    const LampLook look = TransmitLampLook(c.keying, kNowMs);
    EXPECT_EQ(look.text, c.text) << c.name;
    EXPECT_EQ(look.lamp, c.lamp) << c.name;
    EXPECT_EQ(Transmitting(c.keying), c.transmitting) << c.name;
    EXPECT_EQ(StopHasWork(c.keying), c.stop) << c.name;
  }
}

}  // namespace
}  // namespace orvalin
