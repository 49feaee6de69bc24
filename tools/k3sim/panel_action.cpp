#include "k3sim/panel_action.h"

#include <charconv>

namespace orvalin::k3sim {

namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return text;
}

// A signed number of hertz: "+25", "-100", "7".
std::optional<std::int64_t> ParseTurn(std::string_view text) {
  if (!text.empty() && text[0] == '+')
    text.remove_prefix(1);
  std::int64_t hz = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hz);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      hz < -kMaxPanelTurnHz || hz > kMaxPanelTurnHz) {
    return std::nullopt;
  }
  return hz;
}

struct Control {
  std::string_view word;
  PanelControl control;
  std::string_view down;  // the word for pressing; empty for a knob
  std::string_view up;    // the word for letting go
};

constexpr Control kControls[] = {
    {"vfo-a", PanelControl::kVfoA, "", ""},
    {"vfo-b", PanelControl::kVfoB, "", ""},
    {"rev", PanelControl::kRev, "press", "release"},
    {"ptt", PanelControl::kPtt, "on", "off"},
};

}  // namespace

std::optional<PanelAction> ParsePanelLine(std::string_view line, std::string& error) {
  if (line.size() > kMaxPanelLine) {
    error = "line too long";
    return std::nullopt;
  }
  line = Trim(line);
  const auto space = line.find_first_of(" \t");
  const std::string_view word = line.substr(0, space);
  const std::string_view rest = space == std::string_view::npos ? "" : Trim(line.substr(space));
  for (const Control& c : kControls) {
    if (c.word != word)
      continue;
    PanelAction action;
    action.control = c.control;
    if (c.down.empty()) {
      const auto hz = ParseTurn(rest);
      if (!hz) {
        error = "'" + std::string(word) + "' wants a number of hertz, e.g. +25";
        return std::nullopt;
      }
      action.hz = *hz;
      return action;
    }
    if (rest != c.down && rest != c.up) {
      error = "'" + std::string(word) + "' wants '" + std::string(c.down) + "' or '" +
              std::string(c.up) + "'";
      return std::nullopt;
    }
    action.down = rest == c.down;
    return action;
  }
  error = "unknown control '" + std::string(word) + "'";
  return std::nullopt;
}

std::string Describe(const PanelAction& action) {
  for (const Control& c : kControls) {
    if (c.control != action.control)
      continue;
    if (c.down.empty())
      return std::string(c.word) + (action.hz >= 0 ? " +" : " ") + std::to_string(action.hz);
    return std::string(c.word) + " " + std::string(action.down ? c.down : c.up);
  }
  return {};
}

}  // namespace orvalin::k3sim
