#include "options/long_options.h"

namespace orvalin::tool_options {
namespace {

Walk UsageError(std::string message) {
  return {Action::kUsageError, std::move(message)};
}

std::string Quoted(std::string_view name) {
  return "'--" + std::string(name) + "'";
}

}  // namespace

Walk WalkOptions(std::span<const std::string_view> args, const Lookup& lookup,
                 std::string_view short_version) {
  std::optional<std::string_view> stray;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h")
      return {Action::kHelp, {}};
    if (arg == "--version" || (!short_version.empty() && arg == short_version))
      return {Action::kVersion, {}};
    if (!arg.starts_with("-") || arg == "-") {
      if (!stray)
        stray = arg;
      continue;
    }
    if (!arg.starts_with("--"))
      return UsageError("unrecognized option '" + std::string(arg) + "'");
    std::string_view name = arg.substr(2);
    std::optional<std::string_view> value;
    if (const auto equals = name.find('='); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const std::optional<Option> option = lookup(name);
    if (!option)
      return UsageError("unrecognized option " + Quoted(name));
    if (!option->takes_value) {
      if (value)
        return UsageError("option " + Quoted(name) + " doesn't allow an argument");
      option->store({});
      continue;
    }
    if (!value) {
      if (i + 1 == args.size())
        return UsageError("option " + Quoted(name) + " requires an argument");
      value = args[++i];
    }
    if (!option->store(*value))
      return UsageError("invalid value '" + std::string(*value) + "' for " + Quoted(name));
  }
  if (stray)
    return UsageError("unexpected argument '" + std::string(*stray) + "'");
  return {};
}

}  // namespace orvalin::tool_options
