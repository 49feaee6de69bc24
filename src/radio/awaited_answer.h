// The answer to one query of the program, awaited for k3::kAnswerWindow from the moment
// the query was handed to the port. A response counts as the answer only when it was
// received within that window; the times are the Clock's (the query's taken just before
// the write, the response's as the receive thread stamped it). A clock that went back
// between the two (the system clock stepped) closes the window rather than stretch it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/clock.h"
#include "radio/k3_commands.h"

namespace orvalin {

// Milliseconds since 1970 of `time`.
inline std::int64_t MillisecondsOf(UtcNow time) {
  return time.seconds * 1000 + time.milliseconds;
}

class AwaitedAnswer {
 public:
  // The query goes out now: its answer is awaited from `asked`.
  void Start(UtcNow asked) { asked_ = asked; }
  // Answered, or given up.
  void Clear() { asked_.reset(); }
  bool Awaited() const { return asked_.has_value(); }

  // Awaited, and `received` within the window after the query.
  bool Open(UtcNow received) const {
    return asked_ && After(received) >= 0 && After(received) <= k3::kAnswerWindow.count();
  }
  // Awaited, and `received` past the window: the answer is not coming any more.
  bool Late(UtcNow received) const { return asked_ && After(received) > k3::kAnswerWindow.count(); }

 private:
  std::int64_t After(UtcNow received) const {
    return MillisecondsOf(received) - MillisecondsOf(*asked_);
  }

  std::optional<UtcNow> asked_;
};

}  // namespace orvalin
