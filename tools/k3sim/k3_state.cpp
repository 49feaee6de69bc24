#include "k3sim/k3_state.h"

#include <string_view>

namespace orvalin::k3sim {

namespace {

void AppendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      // Commands are ASCII; anything else came from a garbled line.
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  out += '"';
}

void Field(std::string& out, std::string_view name, const std::string& value) {
  out += "  \"";
  out += name;
  out += "\": ";
  out += value;
  out += ",\n";
}

std::string Bool(bool value) {
  return value ? "true" : "false";
}

}  // namespace

std::string ToJson(const K3State& state) {
  std::string out = "{\n";
  Field(out, "vfo_a_hz", std::to_string(state.vfo_a_hz));
  Field(out, "vfo_b_hz", std::to_string(state.vfo_b_hz));
  Field(out, "mode_a", std::to_string(state.mode_a));
  Field(out, "mode_b", std::to_string(state.mode_b));
  Field(out, "split", Bool(state.split));
  Field(out, "rit", Bool(state.rit));
  Field(out, "xit", Bool(state.xit));
  Field(out, "vox", Bool(state.vox));
  Field(out, "cw_speed", std::to_string(state.cw_speed));
  Field(out, "agc", std::to_string(state.agc));
  Field(out, "menu", std::to_string(state.menu));
  std::string menus = "{";
  for (const auto& [entry, value] : state.menu_values) {
    if (menus.size() > 1)
      menus += ", ";
    AppendQuoted(menus, std::to_string(entry));
    menus += ": " + std::to_string(value);
  }
  Field(out, "menu_values", menus + "}");
  Field(out, "transmitting", Bool(state.transmitting));
  std::string switches = "[";
  for (const auto& s : state.switches) {
    if (switches.size() > 1)
      switches += ", ";
    AppendQuoted(switches, s);
  }
  Field(out, "switches", switches + "]");
  Field(out, "fine", Bool(state.fine));
  Field(out, "ai_mode", std::to_string(state.ai_mode));
  Field(out, "k2_mode", std::to_string(state.k2_mode));
  Field(out, "k3_mode", std::to_string(state.k3_mode));
  Field(out, "receive_vfo", std::to_string(state.receive_vfo));
  Field(out, "bandwidth_a", std::to_string(state.bandwidth_a));
  Field(out, "bandwidth_b", std::to_string(state.bandwidth_b));
  Field(out, "data_sub_mode", std::to_string(state.data_sub_mode));
  Field(out, "power_watts", std::to_string(state.power_watts));
  Field(out, "rit_offset_hz", std::to_string(state.rit_offset_hz));
  std::string keyed;
  AppendQuoted(keyed, state.keyed_text);
  Field(out, "keyed_text", keyed);
  std::string settings = "{";
  for (const auto& [name, value] : state.settings) {
    if (settings.size() > 1)
      settings += ", ";
    AppendQuoted(settings, name);
    settings += ": " + std::to_string(value);
  }
  Field(out, "settings", settings + "}");
  Field(out, "signal_db", std::to_string(state.signal_db));
  Field(out, "if_shift_hz", state.if_shift_hz ? std::to_string(*state.if_shift_hz) : "null");
  std::string eq = "[";
  for (const int db : state.tx_eq_db) {
    if (eq.size() > 1)
      eq += ", ";
    eq += std::to_string(db);
  }
  Field(out, "tx_eq_db", eq + "]");
  Field(out, "vfo_b_display", std::to_string(state.vfo_b_display));
  Field(out, "rev_held", Bool(state.rev_held));
  Field(out, "split_refused", Bool(state.split_refused));
  Field(out, "commands", std::to_string(state.commands));
  Field(out, "unknown", std::to_string(state.unknown));
  Field(out, "refused", std::to_string(state.refused));
  Field(out, "queued", std::to_string(state.queued));
  Field(out, "lost_bytes", std::to_string(state.lost_bytes));
  std::string last;
  AppendQuoted(last, state.last_command);
  out += "  \"last_command\": " + last + "\n}\n";
  return out;
}

}  // namespace orvalin::k3sim
