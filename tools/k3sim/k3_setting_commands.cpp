#include "k3sim/k3_setting_commands.h"

#include <array>
#include <string>

#include "k3sim/k3_facts.h"

namespace orvalin::k3sim {

namespace {

const NumericSetting* FindSetting(std::string_view name) {
  for (const NumericSetting& setting : kNumericSettings) {
    if (setting.name == name)
      return &setting;
  }
  return nullptr;
}

// The signed two-digit dB of one EQ band: "+05", "-16".
std::optional<int> EqBand(std::string_view text) {
  const auto db = Digits(text.substr(1), 2);
  if (text.size() != 3 || !db || *db > kTxEqLimitDb || (text[0] != '+' && text[0] != '-'))
    return std::nullopt;
  return static_cast<int>(text[0] == '-' ? -*db : *db);
}

int CentredPassbandHz(const K3State& s) {
  const bool cw = s.mode_a == kModeCw || s.mode_a == kModeCwReverse;
  return cw ? 10 * NumericSettingValue(s, "CW") : kCentredPassbandHz;
}

}  // namespace

int NumericSettingValue(const K3State& s, std::string_view key) {
  const auto it = s.settings.find(std::string(key));
  if (it != s.settings.end())
    return it->second;
  const NumericSetting* setting = FindSetting(key.substr(0, 2));
  return setting ? setting->initial : 0;
}

Reply NumericSettingCommand(K3State& s, std::string_view name, std::string_view argument) {
  const NumericSetting* setting = FindSetting(name);
  if (!setting)
    return kRefused;
  const bool sub = TakeSubPrefix(argument);
  if (sub && !setting->sub)
    return kRefused;
  const std::string key = std::string(name) + (sub ? "$" : "");
  if (argument.empty())
    return NumberReport(key, NumericSettingValue(s, key), setting->digits);
  const auto value = Digits(argument, static_cast<std::size_t>(setting->digits));
  if (!setting->settable || !value || *value < setting->lowest || *value > setting->highest)
    return kRefused;
  s.settings[key] = static_cast<int>(*value);
  return kSilent;
}

Reply IfShift(K3State& s, std::string_view argument, Effects&) {
  if (argument.empty())
    return NumberReport("IS ", s.if_shift_hz.value_or(CentredPassbandHz(s)), 4);
  const auto hz =
      argument.size() == 5 && argument[0] == ' ' ? Digits(argument.substr(1), 4) : std::nullopt;
  if (!hz)
    return kRefused;
  if (*hz >= kCentreIfShift)
    s.if_shift_hz.reset();
  else
    s.if_shift_hz = static_cast<int>(*hz);
  return kSilent;
}

Reply FilterWidth(K3State& s, std::string_view argument, Effects&) {
  if (argument.empty()) {
    std::string reply = NumberReport("FW", s.bandwidth_a, 4);
    if (s.k3_mode == 0) {
      reply.pop_back();
      reply += '1';  // the filter number: FL1, the one fitted here
      if (s.k2_mode >= kExtendedK2Mode)
        reply += '0';  // the K2's audio filter flag, always 0 on a K3
      reply += ';';
    }
    return reply;
  }
  const auto width = Digits(argument, 4);
  if (!width || *width > kMaxBandwidth)
    return kRefused;
  s.bandwidth_a = static_cast<int>(*width);
  return kSilent;
}

Reply TransmitEq(K3State& s, std::string_view argument, Effects&) {
  if (argument.empty()) {
    std::string reply = "TE";
    for (const int db : s.tx_eq_db) {
      reply += db < 0 ? '-' : '+';
      reply += NumberReport("", db < 0 ? -db : db, 2).substr(0, 2);
    }
    return reply + ";";
  }
  if (argument.size() != 3 * kTxEqBands)
    return kRefused;
  std::array<int, kTxEqBands> bands{};
  for (std::size_t i = 0; i < kTxEqBands; ++i) {
    const auto db = EqBand(argument.substr(3 * i, 3));
    if (!db)
      return kRefused;
    bands[i] = *db;
  }
  s.tx_eq_db = bands;
  return kSilent;
}

}  // namespace orvalin::k3sim
