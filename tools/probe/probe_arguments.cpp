#include "probe/probe_arguments.h"

#include <charconv>
#include <optional>

#include "options/long_options.h"

namespace orvalin::probe {

namespace {

// Ten minutes: a screenshot later than that is a typing error.
constexpr int kLongestDelayMs = 600'000;

std::optional<int> ParseDelay(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
      value > kLongestDelayMs) {
    return std::nullopt;
  }
  return value;
}

Arguments UsageError(std::string message) {
  Arguments result;
  result.action = Action::kUsageError;
  result.error = std::move(message);
  return result;
}

// Whether option `name` takes a value; nullopt when there is no such option.
std::optional<bool> TakesValue(std::string_view name) {
  if (name == "startup-stats")
    return false;
  if (name == "screenshot" || name == "screenshot-delay" || name == "screenshot-open")
    return true;
  return std::nullopt;
}

// Stores `value` of option `name`; false when the value is bad.
bool Store(std::string_view name, std::string_view value, ProbeOptions& options) {
  if (name == "screenshot") {
    options.screenshot = std::string(value);
    return !value.empty();
  }
  if (name == "screenshot-open") {
    options.screenshot_open = std::string(value);
    return !value.empty();
  }
  const std::optional<int> delay = ParseDelay(value);
  if (delay)
    options.screenshot_delay_ms = *delay;
  return delay.has_value();
}

}  // namespace

Arguments ParseArguments(std::span<const std::string_view> args) {
  Arguments result;
  bool delay_given = false;
  const auto lookup = [&](std::string_view name) -> std::optional<tool_options::Option> {
    const std::optional<bool> takes_value = TakesValue(name);
    if (!takes_value)
      return std::nullopt;
    if (!*takes_value) {
      return tool_options::Option{false, [&](std::string_view) {
                                    result.options.startup_stats = true;
                                    return true;
                                  }};
    }
    return tool_options::Option{true, [&, name](std::string_view value) {
                                  delay_given = delay_given || name == "screenshot-delay";
                                  return Store(name, value, result.options);
                                }};
  };
  const tool_options::Walk walk = tool_options::WalkOptions(args, lookup);
  if (walk.action != Action::kRun)
    return {walk.action, {}, walk.error};
  if (result.options.screenshot.empty() && (delay_given || !result.options.screenshot_open.empty()))
    return UsageError("'--screenshot-delay' and '--screenshot-open' need '--screenshot'");
  return result;
}

std::string Usage(std::string_view program) {
  return "Usage: " + std::string(program) + " [OPTION]...\n" +
         R"(Runs Orvalin exactly as the orvalin program does, with developer aids attached.
A tool of the source tree (scripts/screenshot, scripts/startup-stats); it is
not installed.

  --startup-stats          when the first window has painted, print to stderr
                           the time since the process started and since main,
                           and the resident memory (now and peak)
  --screenshot=FILE        save a PNG of the first window a while after it
                           painted, then close every window as the close box does
  --screenshot-delay=MS    that while, in milliseconds (default 3000)
  --screenshot-open=CAPTION
                           once the first window has painted, click its push
                           button of that caption, and save the dialog it opens
                           instead
  -h, --help               show this help and exit
      --version            show the version and exit

Exit status: that of orvalin; 2 on a usage error.
)";
}

}  // namespace orvalin::probe
