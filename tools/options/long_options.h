// The command lines of the tools, read as getopt_long reads them, with the rules the
// tools share: "--help"/"-h" and "--version" answer whatever else is on the line (the first
// of them wins); a value comes as "--name=value" or as the next argument; a stray argument
// is an error only when neither of them comes. The messages are getopt's.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvalin::tool_options {

enum class Action { kRun, kHelp, kVersion, kUsageError };

struct Walk {
  Action action = Action::kRun;
  std::string error;  // for kUsageError: what was wrong
};

struct Option {
  bool takes_value = true;
  // Stores the value (empty for an option without one); false when the value is bad.
  std::function<bool(std::string_view value)> store;
};

// The option of that long name; nullopt when there is none.
using Lookup = std::function<std::optional<Option>(std::string_view name)>;

// `short_version` is the one-letter form of "--version" a tool also takes ("-V"), if any.
Walk WalkOptions(std::span<const std::string_view> args, const Lookup& lookup,
                 std::string_view short_version = {});

}  // namespace orvalin::tool_options
