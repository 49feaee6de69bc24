// Which client gives up its place when every place of the rig-control port is taken and
// another program connects. Idle connections must not lock the operator's programs out,
// and a client keying the transmitter is never cut off: the newcomer takes the place of
// the client that has said nothing for longest, of those not holding PTT. Pure, so that
// every platform's listener (which only hands the newcomer over, TcpLimits) keeps the
// same rule.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/tcp_listener.h"

namespace orvalin {

struct ClientActivity {
  TcpClientId id;
  std::int64_t last_heard_ms;  // on any clock that never goes back
  bool holds_ptt;
};

// The client to close: the one heard from longest ago that holds no PTT; of equals, the
// one connected first (the lower id). None when every client holds PTT or there is none.
std::optional<TcpClientId> ClientToEvict(std::span<const ClientActivity> clients);

}  // namespace orvalin
