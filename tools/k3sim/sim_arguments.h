// The command line of orvalin-k3sim, GNU style: "--name value" or "--name=value".
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "k3sim/k3_simulator.h"
#include "options/long_options.h"

namespace orvalin::k3sim {

using Action = tool_options::Action;

struct Arguments {
  Action action = Action::kRun;
  Options options;
  std::string panel_path;  // --panel: the FIFO that takes front-panel lines
  std::string error;       // for kUsageError: what was wrong
};

// `args` without the program name.
Arguments ParseArguments(std::span<const std::string_view> args);

// The --help text.
std::string Usage(std::string_view program);

}  // namespace orvalin::k3sim
