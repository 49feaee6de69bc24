#include "rigctl/rigctl_eviction.h"

namespace orvalin {

std::optional<TcpClientId> ClientToEvict(std::span<const ClientActivity> clients) {
  const ClientActivity* chosen = nullptr;
  for (const ClientActivity& client : clients) {
    if (client.holds_ptt)
      continue;
    if (chosen == nullptr || client.last_heard_ms < chosen->last_heard_ms ||
        (client.last_heard_ms == chosen->last_heard_ms && client.id < chosen->id)) {
      chosen = &client;
    }
  }
  if (chosen == nullptr)
    return std::nullopt;
  return chosen->id;
}

}  // namespace orvalin
