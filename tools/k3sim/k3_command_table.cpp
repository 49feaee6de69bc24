#include "k3sim/k3_command_table.h"

#include <algorithm>
#include <cstdint>

#include "k3sim/k3_command_parts.h"
#include "k3sim/k3_facts.h"
#include "k3sim/k3_readout_commands.h"
#include "k3sim/k3_reports.h"
#include "k3sim/k3_setting_commands.h"

namespace orvalin::k3sim {

namespace {

bool IsMode(int digit) {
  return (digit >= 1 && digit <= 7) || digit == 9;  // 8 is unused
}

// The hertz digit counts only in FINE; otherwise the K3 drops it.
std::int64_t AsTuned(const K3State& s, std::int64_t hz) {
  return s.fine ? hz : hz - hz % 10;
}

Reply Identify(K3State&, std::string_view argument, Effects&) {
  return argument.empty() ? Reply(std::string(kIdReply)) : kRefused;
}

Reply Options(K3State&, std::string_view argument, Effects&) {
  return argument.empty() ? Reply(std::string(kOptionsReply)) : kRefused;
}

Reply Revision(K3State&, std::string_view argument, Effects&) {
  if (argument.size() != 1)
    return kRefused;
  for (const auto& [module, revision] : kFirmware) {
    if (module == argument[0])
      return "RV" + std::string(1, module) + std::string(revision) + ";";
  }
  return kRefused;
}

// Always on; turning it off would end every test, so "PS0;" is not modelled.
Reply Power(K3State&, std::string_view argument, Effects&) {
  if (argument.empty())
    return std::string("PS1;");
  return argument == "1" ? kSilent : kRefused;
}

Reply AutoInfo(K3State& s, std::string_view argument, Effects&) {
  Reply reply = DigitSetting("AI", s.ai_mode, kMaxAiMode, argument);
  // Entering AI1 sends a first IF at once.
  if (reply && !argument.empty() && s.ai_mode == 1)
    return InfoReport(s);
  return reply;
}

Reply K2Mode(K3State& s, std::string_view argument, Effects&) {
  return DigitSetting("K2", s.k2_mode, kMaxK2Mode, argument);
}

Reply K3Mode(K3State& s, std::string_view argument, Effects&) {
  return DigitSetting("K3", s.k3_mode, kMaxK3Mode, argument);
}

Reply Info(K3State& s, std::string_view argument, Effects&) {
  return argument.empty() ? Reply(InfoReport(s)) : kRefused;
}

Reply Vfo(K3State& s, std::int64_t& vfo, std::string_view argument, Effects& effects) {
  const auto hz = Digits(argument, 11);
  if (!hz)
    return kRefused;
  const std::int64_t tuned = AsTuned(s, *hz);
  if (BandOf(tuned) != BandOf(vfo)) {
    effects.band_changed = true;
    effects.busy = kBandChangeTime;
  }
  vfo = tuned;
  effects.info_changed = true;
  return kSilent;
}

Reply VfoA(K3State& s, std::string_view argument, Effects& effects) {
  return argument.empty() ? VfoAReport(s) : Vfo(s, s.vfo_a_hz, argument, effects);
}

Reply VfoB(K3State& s, std::string_view argument, Effects& effects) {
  return argument.empty() ? VfoBReport(s) : Vfo(s, s.vfo_b_hz, argument, effects);
}

Reply Mode(K3State& s, std::string_view argument, Effects& effects) {
  const bool sub = TakeSubPrefix(argument);
  int& mode = sub ? s.mode_b : s.mode_a;
  if (argument.empty())
    return NumberReport(sub ? "MD$" : "MD", mode, 1);
  const auto digit = Digit(argument, 9);
  if (!digit || !IsMode(*digit))
    return kRefused;
  mode = *digit;
  effects.info_changed = true;
  return kSilent;
}

Reply Bandwidth(K3State& s, std::string_view argument, Effects&) {
  const bool sub = TakeSubPrefix(argument);
  int& bandwidth = sub ? s.bandwidth_b : s.bandwidth_a;
  if (argument.empty())
    return NumberReport(sub ? "BW$" : "BW", bandwidth, 4);
  const auto value = Digits(argument, 4);
  if (!value || *value > kMaxBandwidth)
    return kRefused;
  bandwidth = static_cast<int>(*value);
  return kSilent;
}

Reply DataSubMode(K3State& s, std::string_view argument, Effects&) {
  return DigitSetting("DT", s.data_sub_mode, kMaxDataSubMode, argument);
}

Reply ReceiveVfo(K3State& s, std::string_view argument, Effects& effects) {
  effects.info_changed = !argument.empty();
  return DigitSetting("FR", s.receive_vfo, 1, argument);
}

// A K3 transmits on VFO B only on VFO A's band: "FT1;" with VFO B on another band is
// refused.
Reply Split(K3State& s, std::string_view argument, Effects& effects) {
  if (argument == "1" && (s.split_refused || BandOf(s.vfo_b_hz) != BandOf(s.vfo_a_hz)))
    return kRefused;
  effects.info_changed = !argument.empty();
  return FlagSetting("FT", s.split, argument);
}

Reply Rit(K3State& s, std::string_view argument, Effects& effects) {
  effects.info_changed = !argument.empty();
  return FlagSetting("RT", s.rit, argument);
}

Reply Xit(K3State& s, std::string_view argument, Effects& effects) {
  effects.info_changed = !argument.empty();
  return FlagSetting("XT", s.xit, argument);
}

Reply Vox(K3State& s, std::string_view argument, Effects&) {
  return FlagSetting("VX", s.vox, argument);
}

Reply Speed(K3State& s, std::string_view argument, Effects&) {
  if (argument.empty())
    return NumberReport("KS", s.cw_speed, 3);
  const auto wpm = Digits(argument, 3);
  if (!wpm)
    return kRefused;
  s.cw_speed = static_cast<int>(std::clamp<std::int64_t>(*wpm, kMinWpm, kMaxWpm));
  return kSilent;
}

Reply Agc(K3State& s, std::string_view argument, Effects&) {
  if (argument.empty())
    return NumberReport("GT", s.agc, 3);
  const auto agc = Digits(argument, 3);
  if (!agc)
    return kRefused;
  s.agc = static_cast<int>(*agc);
  return kSilent;
}

// "PCnnn;" in watts; from K22 on the query answers "PCnnnx;" and a set may carry the
// range digit x.
Reply PowerOutput(K3State& s, std::string_view argument, Effects&) {
  if (argument.empty()) {
    std::string reply = NumberReport("PC", s.power_watts, 3);
    if (s.k2_mode >= kExtendedK2Mode)
      reply.insert(reply.size() - 1, 1, kHighPowerRange);
    return reply;
  }
  if (argument.size() == 4) {
    if (argument[3] != kHighPowerRange)
      return kRefused;
    argument.remove_suffix(1);
  }
  const auto watts = Digits(argument, 3);
  if (!watts || *watts > kMaxPowerWatts)
    return kRefused;
  s.power_watts = static_cast<int>(*watts);
  return kSilent;
}

// "RO;" answers "RO+nnnn;" or "RO-nnnn;"; "ROsnnnn;" sets the offset.
Reply RitOffset(K3State& s, std::string_view argument, Effects& effects) {
  if (argument.empty()) {
    const bool below = s.rit_offset_hz < 0;
    return NumberReport(below ? "RO-" : "RO+", below ? -s.rit_offset_hz : s.rit_offset_hz, 4);
  }
  const auto hz = argument.size() == 5 ? Digits(argument.substr(1), 4) : std::nullopt;
  if (!hz || *hz > kMaxRitOffsetHz || (argument[0] != '+' && argument[0] != '-'))
    return kRefused;
  s.rit_offset_hz = static_cast<int>(argument[0] == '-' ? -*hz : *hz);
  effects.info_changed = true;
  return kSilent;
}

Reply RitClear(K3State& s, std::string_view argument, Effects& effects) {
  if (!argument.empty())
    return kRefused;
  s.rit_offset_hz = 0;
  effects.info_changed = true;
  return kSilent;
}

// "RU;" / "RD;": the RIT/XIT offset one step up / down (1 Hz in FINE, else 10 Hz).
Reply RitStep(K3State& s, int sign, std::string_view argument, Effects& effects) {
  if (!argument.empty())
    return kRefused;
  const int step = static_cast<int>(s.fine ? kFineStepHz : kNormalStepHz);
  s.rit_offset_hz = std::clamp(s.rit_offset_hz + sign * step, -kMaxRitOffsetHz, kMaxRitOffsetHz);
  effects.info_changed = true;
  return kSilent;
}

Reply RitUp(K3State& s, std::string_view argument, Effects& effects) {
  return RitStep(s, 1, argument, effects);
}

Reply RitDown(K3State& s, std::string_view argument, Effects& effects) {
  return RitStep(s, -1, argument, effects);
}

Reply Menu(K3State& s, std::string_view argument, Effects&) {
  if (argument.empty())
    return NumberReport("MN", s.menu, 3);
  const auto entry = Digits(argument, 3);
  if (!entry || *entry > kMenuNone)
    return kRefused;
  s.menu = static_cast<int>(*entry);
  return kSilent;
}

Reply TransmitQuery(K3State& s, std::string_view argument, Effects&) {
  return argument.empty() ? NumberReport("TQ", s.transmitting ? 1 : 0, 1) : kRefused;
}

Reply Transmit(K3State& s, std::string_view argument, Effects&) {
  if (!argument.empty())
    return kRefused;
  s.transmitting = true;
  return kSilent;
}

Reply Receive(K3State& s, std::string_view argument, Effects&) {
  if (!argument.empty())
    return kRefused;
  s.transmitting = false;
  return kSilent;
}

// "KY;" asks whether the text buffer is full (never, here); "KY text;" (a space first)
// hands the keyer up to kMaxKeyedText characters.
Reply Keyer(K3State& s, std::string_view argument, Effects&) {
  if (argument.empty())
    return std::string("KY0;");
  if (argument[0] != ' ' || argument.size() - 1 > kMaxKeyedText)
    return kRefused;
  s.keyed_text += argument.substr(1);
  if (s.keyed_text.size() > kKeyedTextLength)
    s.keyed_text.erase(0, s.keyed_text.size() - kKeyedTextLength);
  return kSilent;
}

// "UP;"/"DN;": inside a menu its value one step (values start at 0 and have no limits, so
// net changes show); outside, VFO A at the tuning rate. "UPn;"/"DNn;": VFO A by the step
// digit n selects. "UPB;"/"DNB;" and "UPBn;"/"DNBn;": the same for VFO B, never a menu.
Reply Step(K3State& s, int sign, std::string_view argument, Effects& effects) {
  const bool vfo_b = argument.starts_with('B');
  if (vfo_b)
    argument.remove_prefix(1);
  std::int64_t step = s.fine ? kFineStepHz : kNormalStepHz;
  if (!argument.empty()) {
    const auto digit = Digit(argument, 9);
    if (!digit)
      return kRefused;
    step = kStepHz[static_cast<std::size_t>(*digit)];
  } else if (s.menu != kMenuNone && !vfo_b) {
    s.menu_values[s.menu] += sign;
    return kSilent;
  }
  std::int64_t& vfo = vfo_b ? s.vfo_b_hz : s.vfo_a_hz;
  vfo = std::clamp<std::int64_t>(vfo + sign * step, 0, kMaxHz);
  effects.info_changed = true;
  return kSilent;
}

Reply Up(K3State& s, std::string_view argument, Effects& effects) {
  return Step(s, 1, argument, effects);
}

Reply Down(K3State& s, std::string_view argument, Effects& effects) {
  return Step(s, -1, argument, effects);
}

// "SWTnn;" / "SWHnn;": a switch tapped or held, kept in the switch log. Only FINE and the
// VOX hold and A>B change the state. "SW;" alone reads the SWR.
Reply Switch(K3State& s, std::string_view argument, Effects& effects) {
  if (argument.empty())
    return SwrReading(s);
  if (argument.size() != 3 || (argument[0] != 'T' && argument[0] != 'H') ||
      !Digits(argument.substr(1), 2)) {
    return kRefused;
  }
  const std::string command = "SW" + std::string(argument);
  if (command == kFineSwitch)
    s.fine = !s.fine;
  if (command == kVoxSwitch)
    s.vox = !s.vox;
  if (command == kAToBSwitch) {
    s.vfo_b_hz = s.vfo_a_hz;
    s.mode_b = s.mode_a;
    effects.info_changed = true;
  }
  s.switches.push_back(command);
  if (s.switches.size() > kSwitchLogLength)
    s.switches.pop_front();
  effects.busy = kSwitchTime;
  return kSilent;
}

struct Rule {
  std::string_view name;
  Handler handler;
};

constexpr Rule kRules[] = {
    {"AI", AutoInfo},    {"BG", Bargraph},    {"BN", BandNumber},    {"BW", Bandwidth},
    {"DB", VfoBDisplay}, {"DN", Down},        {"DS", VfoADisplay},   {"DT", DataSubMode},
    {"FA", VfoA},        {"FB", VfoB},        {"FR", ReceiveVfo},    {"FT", Split},
    {"FW", FilterWidth}, {"GT", Agc},         {"IC", Icons},         {"ID", Identify},
    {"IF", Info},        {"IS", IfShift},     {"K2", K2Mode},        {"K3", K3Mode},
    {"KS", Speed},       {"KY", Keyer},       {"MD", Mode},          {"MN", Menu},
    {"OM", Options},     {"PC", PowerOutput}, {"PS", Power},         {"RC", RitClear},
    {"RD", RitDown},     {"RO", RitOffset},   {"RT", Rit},           {"RU", RitUp},
    {"RV", Revision},    {"RX", Receive},     {"SM", SMeter},        {"SW", Switch},
    {"TB", TextBuffer},  {"TE", TransmitEq},  {"TQ", TransmitQuery}, {"TX", Transmit},
    {"UP", Up},          {"VX", Vox},         {"XT", Xit},
};

}  // namespace

std::optional<std::string> RunCommand(K3State& state, std::string_view command, Effects& effects) {
  if (command.size() < 2)
    return std::nullopt;
  const std::string_view name = command.substr(0, 2);
  for (const Rule& rule : kRules) {
    if (rule.name == name)
      return rule.handler(state, command.substr(2), effects);
  }
  return NumericSettingCommand(state, name, command.substr(2));
}

}  // namespace orvalin::k3sim
