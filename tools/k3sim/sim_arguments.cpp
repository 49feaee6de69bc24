#include "k3sim/sim_arguments.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include "k3sim/k3_facts.h"
#include "options/long_options.h"

namespace orvalin::k3sim {

namespace {

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, Number low, Number high) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> ParseRate(std::string_view text) {
  // from_chars for double is missing from some standard libraries still in use.
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || !(value >= 0.0 && value <= 1.0)) {
    return std::nullopt;
  }
  return value;
}

// Each option that takes a value: how to store it. False when the value is bad.
using Setter = std::function<bool(Arguments&, std::string_view)>;

template <typename Number, typename Store>
Setter Numeric(Number low, Number high, Store store) {
  return [=](Arguments& a, std::string_view text) {
    const auto value = ParseNumber<Number>(text, low, high);
    if (value)
      store(a.options, *value);
    return value.has_value();
  };
}

Setter Text(std::string Options::*field) {
  return [=](Arguments& a, std::string_view text) {
    a.options.*field = std::string(text);
    return !text.empty();
  };
}

const std::map<std::string_view, Setter>& Setters() {
  using ms = std::chrono::milliseconds;
  static const std::map<std::string_view, Setter> kSetters = {
      {"delay", Numeric<long>(0, 60'000, [](Options& o, long v) { o.reply_delay = ms(v); })},
      {"chunk", Numeric<long>(0, 4096, [](Options& o, long v) { o.chunk_bytes = v; })},
      {"chunk-gap", Numeric<long>(0, 60'000, [](Options& o, long v) { o.chunk_gap = ms(v); })},
      {"noise",
       [](Arguments& a, std::string_view t) {
         const auto rate = ParseRate(t);
         if (rate)
           a.options.noise_rate = *rate;
         return rate.has_value();
       }},
      {"seed", Numeric<std::uint32_t>(0, UINT32_MAX,
                                      [](Options& o, std::uint32_t v) { o.noise_seed = v; })},
      {"log", Text(&Options::log_path)},
      {"state-file", Text(&Options::state_path)},
      {"link", Text(&Options::link_path)},
      {"vfo-a", Numeric<std::int64_t>(0, 99'999'999'999,
                                      [](Options& o, std::int64_t v) { o.initial.vfo_a_hz = v; })},
      {"vfo-b", Numeric<std::int64_t>(0, 99'999'999'999,
                                      [](Options& o, std::int64_t v) { o.initial.vfo_b_hz = v; })},
      {"speed", Numeric<int>(0, 999, [](Options& o, int v) { o.initial.cw_speed = v; })},
      {"mode",
       Numeric<int>(1, 9, [](Options& o, int v) { o.initial.mode_a = o.initial.mode_b = v; })},
      {"vox", Numeric<int>(0, 1, [](Options& o, int v) { o.initial.vox = v == 1; })},
      {"ai", Numeric<int>(0, kMaxAiMode, [](Options& o, int v) { o.initial.ai_mode = v; })},
      {"signal", Numeric<int>(-200, 200, [](Options& o, int v) { o.initial.signal_db = v; })},
      {"panel",
       [](Arguments& a, std::string_view t) {
         a.panel_path = std::string(t);
         return !t.empty();
       }},
  };
  return kSetters;
}

// Options without a value.
const std::map<std::string_view, std::function<void(Options&)>>& Flags() {
  static const std::map<std::string_view, std::function<void(Options&)>> kFlags = {
      {"timing", [](Options& o) { o.timing = true; }},
      {"fine-off", [](Options& o) { o.initial.fine = false; }},
  };
  return kFlags;
}

}  // namespace

Arguments ParseArguments(std::span<const std::string_view> args) {
  Arguments result;
  const auto lookup = [&](std::string_view name) -> std::optional<tool_options::Option> {
    if (const auto flag = Flags().find(name); flag != Flags().end()) {
      return tool_options::Option{false, [&, set = flag->second](std::string_view) {
                                    set(result.options);
                                    return true;
                                  }};
    }
    if (const auto setter = Setters().find(name); setter != Setters().end()) {
      return tool_options::Option{true, [&, store = setter->second](std::string_view value) {
                                    return store(result, value);
                                  }};
    }
    return std::nullopt;
  };
  const tool_options::Walk walk = tool_options::WalkOptions(args, lookup, "-V");
  if (walk.action != Action::kRun)
    return {walk.action, {}, {}, walk.error};
  return result;
}

std::string Usage(std::string_view program) {
  return "Usage: " + std::string(program) + " [OPTION]...\n" +
         R"(A K3 transceiver on a pseudo-terminal, for testing without a radio.
Prints the device to open (the slave side) and answers CAT commands until
interrupted (SIGINT or SIGTERM).

  --link=PATH        make PATH a symbolic link to the device (e.g. the Com1 link
                     in the settings folder), and any missing folder above it
                     (mode 0700); the link is removed again on exit
  --delay=MS         wait MS milliseconds before each reply (default 0)
  --chunk=N          write replies N bytes at a time (default 0: whole)
  --chunk-gap=MS     pause between those pieces (default 2)
  --noise=RATE       put a random byte before each reply byte with chance RATE,
                     0 to 1 (default 0)
  --seed=N           seed of the noise (default 1)
  --log=FILE         write every command, time-stamped (UTC), with its reply
  --state-file=PATH  rewrite PATH with the whole state as JSON after each
                     burst of commands (written to PATH.tmp, then renamed)
  --vfo-a=HZ         VFO A at start (default 144100000)
  --vfo-b=HZ         VFO B at start (default 144100000)
  --mode=N           mode digit of both VFOs at start (default 3, CW)
  --speed=WPM        CW speed at start (default 20)
  --vox=0|1          VOX at start (default 0)
  --ai=N             auto-info mode at start, 0 to 3 (default 0), as the
                     radio's CONFIG:AUTOINF menu sets it
  --signal=DB        what the receivers hear, in dB over S9 (negative: below;
                     -200 to 200, default 0); the S-meter (SM, SMH, BG) shows it
  --fine-off         start with FINE off, as a K3 fresh from the factory: the
                     hertz digit of FA/FB is then dropped (SWT49 turns FINE over)
  --timing           model the K3's processing time: a band change holds every
                     command for 0.5 s, a switch press for 30 ms; what comes
                     meanwhile waits in an 80-byte input buffer, the rest is lost
  --panel=FIFO       make FIFO a named pipe that takes front-panel actions, one
                     per line: "vfo-a +25", "vfo-b -10", "rev press",
                     "rev release", "ptt on", "ptt off"; removed again on exit
  -h, --help         show this help and exit
  -V, --version      show the version and exit

Exit status: 0 after an interrupt, 1 when the pseudo-terminal, the link, the
log or the panel FIFO cannot be made, 2 on a usage error.
)";
}

}  // namespace orvalin::k3sim
