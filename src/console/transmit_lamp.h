// The transmit lamp of the main window: who has the K3's transmitter keyed, or when Repeat
// CQ calls next, as one short text and a colour; and the two rules that follow from it
// (Stop is there while anything can be stopped; the set-up buttons wait while the radio
// transmits). Pure code: the window gathers Keying and shows the look.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls.h"

namespace orvalin {

// What the window knows of the transmitter at one moment.
struct Keying {
  bool cq_playing = false;        // CQ SSB has it keyed
  bool repeat_armed = false;      // Repeat CQ calls at the start of its next own period
  std::int64_t next_call_ms = 0;  // that call, ms since 1970 (UTC); read while armed
  bool client_keyed = false;      // a rig-control client holds PTT
  std::string client_address;     // its address ("127.0.0.1:40312"); empty if not known
  // The link went while a CQ had it keyed: the K3 may transmit until the link returns.
  bool cq_cut_off = false;
};

// The program or a client keys the transmitter, or may (a CQ cut off by the link's loss).
bool Transmitting(const Keying& keying);
// Stop has something to end: a transmission of either, or an armed Repeat CQ.
bool StopHasWork(const Keying& keying);
// Who keys, for the lamp and the notices: "CQ SSB", "Repeat CQ" (a CQ SSB it called),
// "rig-control client 127.0.0.1:40312"; empty while nobody does.
std::string Keyer(const Keying& keying);

struct LampLook {
  std::string text;
  Lamp lamp = Lamp::kOff;
};

// Lit red with Keyer while keyed; amber while a cut-off CQ may still key the K3, and
// while Repeat CQ waits: "Repeat CQ: next call 19:04:00 (in 23 s)" (UTC, whole seconds
// rounded up); "off" otherwise. `now_ms` is the clock's, ms since 1970.
LampLook TransmitLampLook(const Keying& keying, std::int64_t now_ms);

}  // namespace orvalin
