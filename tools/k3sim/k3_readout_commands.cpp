#include "k3sim/k3_readout_commands.h"

#include <algorithm>
#include <string>

#include "k3sim/k3_facts.h"
#include "k3sim/k3_setting_commands.h"

namespace orvalin::k3sim {

namespace {

constexpr char kSetBit = static_cast<char>(0x80);  // bit 7 of DS and IC bytes

// The S-meter scales from `signal_db`, each a straight line through the reference's S9
// point: above S9 by the reference's S9+60 point, below it by S-units of kDbPerSUnit.
int BasicSMeter(int db) {
  const int s9 = 6;  // S9 = 6, S9+60 = 15
  return std::clamp(db >= 0 ? s9 + db * (kSMeterHighest - s9) / 60 : s9 + db / (54 / s9), 0,
                    kSMeterHighest);
}

int ExtendedSMeter(int db) {
  const int s9 = 9;  // S9 = 9, S9+60 = 21; below S9 one step per S-unit
  return std::clamp(db >= 0 ? s9 + db * (kSMeterK31Highest - s9) / 60 : s9 + db / kDbPerSUnit, 0,
                    kSMeterK31Highest);
}

int HighResSMeter(int db) {
  const int below = (kSMeterHighResS9 - kSMeterHighResS1) * db / (8 * kDbPerSUnit);
  return std::clamp(db >= 0 ? kSMeterHighResS9 + db : kSMeterHighResS9 + below, 0,
                    kSMeterHighResHighest);
}

// The last eight digits of `hz` in 10-Hz units, `blank` for leading zeros.
std::string EightDigits(std::int64_t hz, char blank) {
  std::string digits = std::to_string(hz / 10);
  if (digits.size() > 8)
    digits.erase(0, digits.size() - 8);
  return std::string(8 - digits.size(), blank) + digits;
}

// Where the decimal points fall in EightDigits: before the kHz and before the 10-Hz pair.
constexpr std::size_t kKhzPoint = 3;
constexpr std::size_t kTensPoint = 6;

}  // namespace

Reply SMeter(K3State& s, std::string_view argument, Effects&) {
  const int db = s.signal_db;
  if (argument == "H")
    return NumberReport("SMH", s.transmitting ? 0 : HighResSMeter(db), 3);
  const bool sub = TakeSubPrefix(argument);
  if (!argument.empty())
    return kRefused;
  const int reading = s.k3_mode >= 1 ? ExtendedSMeter(db) : BasicSMeter(db);
  return NumberReport(sub ? "SM$" : "SM", s.transmitting ? 0 : reading, 4);
}

Reply Bargraph(K3State& s, std::string_view argument, Effects&) {
  if (!argument.empty())
    return kRefused;
  const int dots = ExtendedSMeter(s.signal_db) * kBargraphHighest / kSMeterK31Highest;
  return NumberReport("BG", s.transmitting ? 0 : dots, 2);
}

Reply SwrReading(const K3State&) {
  return NumberReport("SW", kSwrTenths, 3);
}

Reply VfoADisplay(K3State& s, std::string_view argument, Effects&) {
  if (!argument.empty())
    return kRefused;
  std::string text = EightDigits(s.vfo_a_hz, '@');
  text[kKhzPoint] = static_cast<char>(text[kKhzPoint] | kSetBit);
  text[kTensPoint] = static_cast<char>(text[kTensPoint] | kSetBit);
  return "DS" + text + kSetBit + kSetBit + ";";
}

Reply VfoBDisplay(K3State& s, std::string_view argument, Effects&) {
  if (argument.empty()) {
    std::string text = EightDigits(s.vfo_b_hz, ' ');
    text.insert(kTensPoint, ".");
    text.insert(kKhzPoint, ".");
    return "DB" + text + ";";
  }
  constexpr int kLastAlternateDisplay = 11;  // dBV
  if (const auto mode = Digits(argument, 2)) {
    if (*mode > kLastAlternateDisplay)
      return kRefused;
    s.vfo_b_display = static_cast<int>(*mode);
    return kSilent;
  }
  const bool printable = argument.size() == 1 && argument[0] >= ' ' && argument[0] <= '~';
  return printable ? kSilent : kRefused;
}

Reply Icons(K3State& s, std::string_view argument, Effects&) {
  if (!argument.empty())
    return kRefused;
  const bool linked = NumericSettingValue(s, "LN") == 1;
  const bool apart = BandOf(s.vfo_a_hz) != BandOf(s.vfo_b_hz);
  const bool cw_group = s.mode_a == kModeCw || s.mode_a == kModeCwReverse;
  std::string flags(5, kSetBit);
  flags[1] = static_cast<char>(flags[1] | (linked ? 0x40 : 0) | (apart ? 0x20 : 0));
  flags[2] = static_cast<char>(flags[2] | (s.vox && cw_group ? 0x10 : 0));
  flags[3] = static_cast<char>(flags[3] | (s.vox && !cw_group ? 0x40 : 0));
  return "IC" + flags + ";";
}

Reply BandNumber(K3State& s, std::string_view argument, Effects&) {
  const bool sub = TakeSubPrefix(argument);
  if (!argument.empty())
    return kRefused;
  // BandOf counts 160 m as 0 up to 6 m as 10, then the transverter bands from 2 m.
  constexpr int kSixMetres = 10;
  const int band = BandOf(sub ? s.vfo_b_hz : s.vfo_a_hz);
  const int number =
      band <= kSixMetres
          ? band
          : std::min(kFirstTransverterBandNumber + band - kSixMetres - 1, kLastBandNumber);
  return NumberReport(sub ? "BN$" : "BN", number, 2);
}

Reply TextBuffer(K3State&, std::string_view argument, Effects&) {
  return argument.empty() ? Reply(std::string("TB000;")) : kRefused;
}

}  // namespace orvalin::k3sim
