// The CAT commands the simulated K3 understands: one handler per two-letter name.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "k3sim/k3_state.h"

namespace orvalin::k3sim {

// What a command did beside its reply.
struct Effects {
  std::chrono::milliseconds busy{0};  // the K3 is busy this long before the next command
  bool info_changed = false;          // a frequency or mode event (AI1 reports IF)
  bool band_changed = false;          // FA/FB moved a VFO to another band
};

// Runs `command` (without its ";") on `state`. The reply, ";" included ("" when the K3
// says nothing), or nullopt when the K3 answers "?;": an unknown name, or a malformed or
// out-of-range argument, which leaves the state as it was.
std::optional<std::string> RunCommand(K3State& state, std::string_view command, Effects& effects);

}  // namespace orvalin::k3sim
