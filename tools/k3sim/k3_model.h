// The simulated K3: takes the bytes the program writes, answers as the K3 does. Pure: no
// I/O, no threads, no clock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "k3sim/k3_state.h"

namespace orvalin::k3sim {

// One command (without its ";") and the reply it drew (empty when the K3 says nothing).
struct Exchange {
  std::string command;
  std::string reply;
};

class K3Model {
 public:
  explicit K3Model(K3State initial = {}) : state_(std::move(initial)) {}

  // Gathers bytes into commands at ";" and runs each one. A command cut short keeps for
  // the next call; one longer than kMaxCommandBytes is answered "?;".
  std::vector<Exchange> Receive(std::string_view bytes);

  // Runs one command, given without its ";". Returns the reply, ";" included.
  std::string Execute(std::string_view command);

  const K3State& State() const { return state_; }

  static constexpr std::size_t kMaxCommandBytes = 64;  // far beyond any real command

 private:
  std::string Query(std::string_view command);
  bool Set(std::string_view command);
  void Step(std::string_view command);
  void LogSwitch(std::string_view command);

  K3State state_;
  std::string pending_;
  bool overlong_ = false;
};

}  // namespace orvalin::k3sim
