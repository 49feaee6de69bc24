// The simulated K3: takes the bytes the program writes, answers as the K3 does, and acts
// on the operator's front-panel actions with the auto-info reports of the present AI
// mode. Pure: no I/O, no threads, no clock.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "k3sim/k3_state.h"
#include "k3sim/panel_action.h"

namespace orvalin::k3sim {

// One command (without its ";") and what it drew.
struct Exchange {
  std::string command;
  std::string reply;                  // its answer ("" when the K3 says nothing)
  std::string report;                 // auto-info it set off, sent after the reply (AI1: one IF)
  std::chrono::milliseconds busy{0};  // how long the K3 works on it (for the timing model)
  std::chrono::milliseconds held{0};  // how long it waited in the input buffer (ditto)
};

class K3Model {
 public:
  explicit K3Model(K3State initial = {}) : state_(std::move(initial)) {}

  // Gathers bytes into commands at ";" and runs each one. A command cut short keeps for
  // the next call; one longer than kMaxCommandBytes is answered "?;". In AI1 a burst with
  // frequency or mode changes ends with one IF report (the K3 holds IF back while the
  // VFO moves). While REV is held every command is answered "?;" and not run.
  std::vector<Exchange> Receive(std::string_view bytes);

  // Runs one command, given without its ";". Returns the reply, ";" included.
  std::string Execute(std::string_view command);

  // The operator acts at the front panel. Returns what the K3 sends about it unasked in
  // the present AI mode ("" in AI0):
  //   VFO A/B knob: AI1 IF; AI2, AI3 FA / FB.
  //   REV press:    AI1 IF (operating on VFO B); AI2, AI3 "?;?;".
  //   REV release:  AI1 IF; AI2, AI3 FR, FT, FA, FB, FR, FT (as a real K3 sends them).
  //   PTT:          AI1 nothing (not a frequency or mode event); AI2, AI3 IF.
  // Pressing what is already down, or releasing what is up, changes nothing and says
  // nothing.
  std::string Operate(const PanelAction& action);

  // Input buffer bookkeeping of the timing model, kept with the state.
  void CountQueued() { ++state_.queued; }
  void CountLost(std::size_t bytes) { state_.lost_bytes += static_cast<std::int64_t>(bytes); }

  const K3State& State() const { return state_; }

  static constexpr std::size_t kMaxCommandBytes = 64;  // far beyond any real command

 private:
  std::string Run(std::string_view command, Exchange& exchange, bool& info_changed);

  K3State state_;
  std::string pending_;
  bool overlong_ = false;
};

}  // namespace orvalin::k3sim
