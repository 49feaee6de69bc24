#include "k3sim/k3_model.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace orvalin::k3sim {

namespace {

constexpr std::string_view kError = "?;";        // the K3's answer to what it cannot do
constexpr std::int64_t kMaxHz = 99'999'999'999;  // eleven digits
constexpr int kMinWpm = 8;
constexpr int kMaxWpm = 50;
constexpr std::int64_t kPlainStepHz = 10;  // "UP;" / "DN;" outside a menu (a choice of ours)

// The digits of `text` as a number, only when it is exactly `width` digits.
std::optional<std::int64_t> Digits(std::string_view text, std::size_t width) {
  if (text.size() != width)
    return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  if (std::any_of(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; })) {
    return std::nullopt;
  }
  return value;
}

bool IsMode(std::int64_t digit) {
  return (digit >= 1 && digit <= 7) || digit == 9;
}

std::string Format(const char* pattern, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// "FT1" and the like: one digit, 0 or 1.
std::optional<bool> Flag(std::string_view argument) {
  const auto digit = Digits(argument, 1);
  if (!digit || *digit > 1)
    return std::nullopt;
  return *digit == 1;
}

}  // namespace

std::vector<Exchange> K3Model::Receive(std::string_view bytes) {
  std::vector<Exchange> done;
  for (const char byte : bytes) {
    if (byte != ';') {
      if (pending_.size() < kMaxCommandBytes) {
        pending_ += byte;
      } else {
        overlong_ = true;
      }
      continue;
    }
    Exchange exchange{pending_, {}};
    if (overlong_) {
      ++state_.commands;
      ++state_.unknown;
      state_.last_command = pending_;
      exchange.reply = kError;
    } else {
      exchange.reply = Execute(pending_);
    }
    done.push_back(std::move(exchange));
    pending_.clear();
    overlong_ = false;
  }
  return done;
}

std::string K3Model::Execute(std::string_view command) {
  ++state_.commands;
  state_.last_command = std::string(command);
  if (std::string reply = Query(command); !reply.empty())
    return reply;
  if (Set(command))
    return {};
  ++state_.unknown;
  return std::string(kError);
}

std::string K3Model::Query(std::string_view command) {
  const K3State& s = state_;
  if (command == "FA")
    return Format("FA%011lld;", s.vfo_a_hz);
  if (command == "FB")
    return Format("FB%011lld;", s.vfo_b_hz);
  if (command == "MD")
    return Format("MD%lld;", s.mode_a);
  if (command == "MD$")
    return Format("MD$%lld;", s.mode_b);
  if (command == "KS")
    return Format("KS%03lld;", s.cw_speed);
  if (command == "VX")
    return Format("VX%lld;", s.vox);
  if (command == "FT")
    return Format("FT%lld;", s.split);
  if (command == "RT")
    return Format("RT%lld;", s.rit);
  if (command == "XT")
    return Format("XT%lld;", s.xit);
  if (command == "GT")
    return Format("GT%03lld;", s.agc);
  if (command == "MN")
    return Format("MN%03lld;", s.menu);
  if (command == "TQ")
    return Format("TQ%lld;", s.transmitting);
  return {};
}

// Commands that change the state and draw no reply. False for anything else.
bool K3Model::Set(std::string_view command) {
  K3State& s = state_;
  if (command.size() < 2)
    return false;
  const std::string_view name = command.substr(0, 2);
  const std::string_view argument = command.substr(2);
  if (name == "FA" || name == "FB") {
    const auto hz = Digits(argument, 11);
    if (!hz || *hz > kMaxHz)
      return false;
    (name == "FA" ? s.vfo_a_hz : s.vfo_b_hz) = *hz;
    return true;
  }
  if (name == "MD") {
    const bool vfo_b = !argument.empty() && argument[0] == '$';
    const auto mode = Digits(argument.substr(vfo_b ? 1 : 0), 1);
    if (!mode || !IsMode(*mode))
      return false;
    (vfo_b ? s.mode_b : s.mode_a) = static_cast<int>(*mode);
    return true;
  }
  if (name == "FT" || name == "RT" || name == "XT" || name == "VX") {
    const auto on = Flag(argument);
    if (!on)
      return false;
    (name == "FT" ? s.split : name == "RT" ? s.rit : name == "XT" ? s.xit : s.vox) = *on;
    return true;
  }
  if (name == "KS") {
    const auto wpm = Digits(argument, 3);
    if (!wpm)
      return false;
    s.cw_speed = static_cast<int>(std::clamp<std::int64_t>(*wpm, kMinWpm, kMaxWpm));
    return true;
  }
  if (name == "GT") {
    const auto agc = Digits(argument, 3);
    if (!agc)
      return false;
    s.agc = static_cast<int>(*agc);
    return true;
  }
  if (name == "MN") {
    const auto entry = Digits(argument, 3);
    if (!entry || *entry > kMenuNone)
      return false;
    s.menu = static_cast<int>(*entry);
    return true;
  }
  if (command == "TX" || command == "RX") {
    s.transmitting = command == "TX";
    return true;
  }
  if ((name == "UP" || name == "DN") && (argument.empty() || argument == "0")) {
    Step(command);
    return true;
  }
  if (command.size() == 5 && (command.starts_with("SWT") || command.starts_with("SWH")) &&
      Digits(command.substr(3), 2)) {
    LogSwitch(command);
    return true;
  }
  return false;
}

// "UP0;"/"DN0;": VFO A one hertz. "UP;"/"DN;": the open menu entry's value one step, or
// VFO A kPlainStepHz when no menu is open.
void K3Model::Step(std::string_view command) {
  K3State& s = state_;
  const int sign = command.starts_with("UP") ? 1 : -1;
  if (command.size() == 2 && s.menu != kMenuNone) {
    s.menu_values[s.menu] += sign;
    return;
  }
  const std::int64_t step = command.size() == 2 ? kPlainStepHz : 1;
  s.vfo_a_hz = std::clamp<std::int64_t>(s.vfo_a_hz + sign * step, 0, kMaxHz);
}

void K3Model::LogSwitch(std::string_view command) {
  K3State& s = state_;
  // Holding switch 9 turns VOX over.
  if (command == "SWH09")
    s.vox = !s.vox;
  s.switches.emplace_back(command);
  if (s.switches.size() > kSwitchLogLength)
    s.switches.pop_front();
}

}  // namespace orvalin::k3sim
