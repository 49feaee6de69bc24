// The command line of orvalin-probe, GNU style: "--name value" or "--name=value".
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "options/long_options.h"
#include "probe/probe_options.h"

namespace orvalin::probe {

using Action = tool_options::Action;

struct Arguments {
  Action action = Action::kRun;
  ProbeOptions options;
  std::string error;  // for kUsageError: what was wrong
};

// `args` without the program name. A usage error for an unknown option or argument, a
// missing or bad value, and the screenshot's delay or button without a screenshot.
Arguments ParseArguments(std::span<const std::string_view> args);

// The --help text.
std::string Usage(std::string_view program);

}  // namespace orvalin::probe
