// getaddrinfo that a stop can cut short. The resolver itself cannot be interrupted, so a
// name is looked up on a thread of its own that owns everything it touches; a stop ends
// the wait for it at once and leaves the lookup to finish by itself and free what it holds.
#pragma once

#include <netdb.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/posix/stop_pipe.h"

namespace orvalin::posix {

// Frees the resolver's list on every path.
struct AddrInfoDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoDeleter>;

struct LookupResult {
  int status = 0;     // 0, or the EAI_ code of getaddrinfo
  AddrInfoList list;  // the addresses when status is 0
};

// Literal addresses are answered at once on the calling thread. Nothing (std::nullopt)
// when `stop` was raised before the answer came.
std::optional<LookupResult> LookUpUnlessStopped(const std::string& host, const std::string& service,
                                                const addrinfo& hints, const StopPipe& stop);

}  // namespace orvalin::posix
