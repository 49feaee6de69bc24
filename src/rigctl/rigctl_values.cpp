#include "rigctl/rigctl_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "radio/vfo_command.h"

namespace orvalin {
namespace {

struct ModeName {
  std::string_view token;
  int k3_mode;
};

// The K3's "MD" digits (K3 Programmer's Reference): 1 LSB, 2 USB, 3 CW, 4 FM, 5 AM,
// 6 DATA, 7 CW-REV, 9 DATA-REV.
constexpr ModeName kModes[] = {
    {"LSB", 1}, {"USB", 2},    {"CW", 3},  {"FM", 4},
    {"AM", 5},  {"PKTUSB", 6}, {"CWR", 7}, {"PKTLSB", 9},
};

// Hamlib's AGC values (RIG_AGC_OFF, _FAST, _SLOW) and the K3's "GT" settings.
struct AgcName {
  int hamlib;
  int k3;
};
constexpr AgcName kAgcs[] = {{0, 0}, {2, 2}, {3, 4}};

// RFPOWER 1.0: the K3's full output.
constexpr double kK3FullPowerWatts = 100.0;

// The K3's "BW" carries four digits of tens of hertz.
constexpr int kMaxBandwidthUnits = 9999;

std::optional<double> Number(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

bool IsVfoFrequency(double hz) {
  return hz >= 1.0 && hz <= static_cast<double>(kMaxVfoHz);
}

}  // namespace

std::optional<std::int64_t> RigctlFrequency(std::string_view text) {
  const auto hz = Number(text);
  if (!hz || !IsVfoFrequency(std::round(*hz)))
    return std::nullopt;
  return std::llround(*hz);
}

std::optional<int> RigctlInteger(std::string_view text) {
  const auto value = Number(text);
  if (!value || std::round(*value) < std::numeric_limits<int>::min() ||
      std::round(*value) > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(std::lround(*value));
}

std::optional<int> K3ModeOf(std::string_view token) {
  for (const ModeName& mode : kModes) {
    if (mode.token == token)
      return mode.k3_mode;
  }
  return std::nullopt;
}

std::optional<std::string_view> RigctlModeOf(int k3_mode) {
  for (const ModeName& mode : kModes) {
    if (mode.k3_mode == k3_mode)
      return mode.token;
  }
  return std::nullopt;
}

std::optional<RigctlVfo> RigctlVfoOf(std::string_view token, RigctlVfo current) {
  if (token == "VFOA" || token == "Main" || token == "MainA")
    return RigctlVfo::kA;
  if (token == "VFOB" || token == "Sub" || token == "MainB")
    return RigctlVfo::kB;
  if (token == "currVFO" || token == "VFO")
    return current;
  return std::nullopt;
}

std::string_view RigctlVfoName(RigctlVfo vfo) {
  return vfo == RigctlVfo::kA ? "VFOA" : "VFOB";
}

std::optional<Passband> RigctlPassband(std::string_view text) {
  const auto hz = RigctlInteger(text);
  if (!hz)
    return std::nullopt;
  if (*hz == -1)
    return Passband{};
  if (*hz == 0)
    return Passband{false, true, 0};
  if (*hz < 5 || *hz > kMaxBandwidthUnits * 10)
    return std::nullopt;
  return Passband{true, false, PassbandUnits(*hz)};
}

int PassbandUnits(int hz) {
  return (hz + 5) / 10;
}

bool IsDataMode(int k3_mode) {
  return k3_mode == 6 || k3_mode == 9;
}

std::optional<double> RigctlReal(std::string_view text) {
  return Number(text);
}

std::string RigctlRealText(double value) {
  char digits[32];
  const int length = std::snprintf(digits, sizeof digits, "%f", value);
  return std::string(digits, static_cast<std::size_t>(length));
}

std::optional<int> PowerWattsOf(double level) {
  if (level < 0.0 || level > 1.0)
    return std::nullopt;
  return static_cast<int>(std::lround(level * kK3FullPowerWatts));
}

double PowerLevelOf(int watts) {
  return static_cast<double>(watts) / kK3FullPowerWatts;
}

int StrengthDbOf(int s_meter) {
  // Points through which Hamlib's K3 backend (rigctl -m 2029, Hamlib 4.5) reports SMH
  // 0..140 as STRENGTH: measured reading by reading against the simulator; between them
  // a straight line, its fraction dropped toward zero as Hamlib's figures show.
  struct Point {
    int s_meter;
    int db;
  };
  static constexpr Point kPoints[] = {
      {0, -54},  {5, -48}, {9, -42}, {13, -37}, {22, -30}, {24, -24},
      {28, -18}, {38, -6}, {42, 0},  {47, 5},   {103, 60},
  };
  if (s_meter <= kPoints[0].s_meter)
    return kPoints[0].db;
  for (std::size_t i = 1; i < std::size(kPoints); ++i) {
    const Point& low = kPoints[i - 1];
    const Point& high = kPoints[i];
    if (s_meter <= high.s_meter) {
      const double db = low.db + static_cast<double>(s_meter - low.s_meter) * (high.db - low.db) /
                                     (high.s_meter - low.s_meter);
      return static_cast<int>(db);
    }
  }
  return std::end(kPoints)[-1].db;
}

std::optional<int> K3AgcOf(int hamlib_agc) {
  for (const AgcName& agc : kAgcs) {
    if (agc.hamlib == hamlib_agc)
      return agc.k3;
  }
  return std::nullopt;
}

std::optional<int> HamlibAgcOf(int k3_agc) {
  for (const AgcName& agc : kAgcs) {
    if (agc.k3 == k3_agc)
      return agc.hamlib;
  }
  return std::nullopt;
}

bool IsRitOffset(int hz) {
  return hz >= -kMaxRitOffsetHz && hz <= kMaxRitOffsetHz;
}

bool IsKeyerSpeed(int wpm) {
  return wpm >= kMinKeyerSpeed && wpm <= kMaxKeyerSpeed;
}

bool IsPttValue(int value) {
  return value >= 0 && value <= 3;
}

}  // namespace orvalin
