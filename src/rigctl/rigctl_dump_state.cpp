#include "rigctl/rigctl_dump_state.h"

#include <cstdio>

#include "rigctl/k3_tuning_ranges.h"
#include "rigctl/rigctl_values.h"

namespace orvalin {
namespace {

// Hamlib's mode bits (rmode_t) for the K3's modes served (rigctl_values.h).
constexpr unsigned kAm = 1U << 0;
constexpr unsigned kCw = 1U << 1;
constexpr unsigned kUsb = 1U << 2;
constexpr unsigned kLsb = 1U << 3;
constexpr unsigned kFm = 1U << 5;
constexpr unsigned kCwr = 1U << 7;
constexpr unsigned kPktLsb = 1U << 10;
constexpr unsigned kPktUsb = 1U << 11;
constexpr unsigned kAllModes = kAm | kCw | kUsb | kLsb | kFm | kCwr | kPktLsb | kPktUsb;

constexpr unsigned kVfoAAndB = 0x3;  // VFO A and B
constexpr unsigned kAntennas = 0x3;  // ANT1 and ANT2
// Hamlib's level bits (setting_t) of the levels served: RFPOWER, KEYSPD, AGC read and set,
// STRENGTH read only.
constexpr unsigned kLevelsSet = (1U << 12) | (1U << 14) | (1U << 17);
constexpr unsigned kLevelsRead = kLevelsSet | (1U << 30);
// Hamlib's function bits of RIT and XIT.
constexpr unsigned kFunctions = (1U << 24) | (1U << 31);

// The transmitter's figures of a range: the K3's 0.1 to 10 W drive, in milliwatts; none
// for a receive range.
struct Power {
  int low_mw;
  int high_mw;
};
constexpr Power kReceiveOnly{-1, -1};
constexpr Power kDrive{100, 10'000};

struct Filter {
  unsigned modes;
  int hertz;  // 0: the mode's default
};
// The K3's usual crystal filters, widest first within each mode.
constexpr Filter kFilters[] = {
    {kUsb | kLsb, 2700},
    {kUsb | kLsb, 1800},
    {kUsb | kLsb, 0},
    {kCw | kCwr, 500},
    {kCw | kCwr, 200},
    {kCw | kCwr, 0},
    {kPktUsb | kPktLsb, 2700},
    {kPktUsb | kPktLsb, 500},
    {kPktUsb | kPktLsb, 0},
    {kAm, 6000},
    {kAm, 0},
    {kFm, 13000},
};

std::string Hex(unsigned bits) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "0x%x", bits);
  return std::string(digits, static_cast<std::size_t>(length));
}

// Hertz with the six decimals Hamlib writes.
std::string Hertz(double hz) {
  char digits[48];
  const int length = std::snprintf(digits, sizeof digits, "%.6f", hz);
  return std::string(digits, static_cast<std::size_t>(length));
}

void Line(std::string& text, const std::string& line) {
  text += line;
  text += '\n';
}

void RangeLine(std::string& text, std::int64_t low_hz, std::int64_t high_hz, Power power) {
  Line(text, Hertz(static_cast<double>(low_hz)) + " " + Hertz(static_cast<double>(high_hz)) + " " +
                 Hex(kAllModes) + " " + std::to_string(power.low_mw) + " " +
                 std::to_string(power.high_mw) + " " + Hex(kVfoAAndB) + " " + Hex(kAntennas));
}

// The ranges a client may set (k3_tuning_ranges.h), the list's end included; the K3's own
// transmitter starts at 160 m.
void RangeList(std::string& text, bool transmit) {
  for (const FrequencyRange& range : K3TuningRanges()) {
    const std::int64_t low =
        transmit && range.low_hz == kK3LowestHz ? kK3LowestTransmitHz : range.low_hz;
    RangeLine(text, low, range.high_hz, transmit ? kDrive : kReceiveOnly);
  }
  Line(text, "0 0 0 0 0 0 0");
}

// Hamlib's mode bit of each token served (rigctl_values.h).
struct ModeBit {
  std::string_view token;
  unsigned bit;
};
constexpr ModeBit kModeBits[] = {
    {"AM", kAm}, {"CW", kCw},   {"USB", kUsb},       {"LSB", kLsb},
    {"FM", kFm}, {"CWR", kCwr}, {"PKTLSB", kPktLsb}, {"PKTUSB", kPktUsb},
};

}  // namespace

int RigctlNormalPassbandHz(std::string_view token) {
  for (const ModeBit& mode : kModeBits) {
    if (mode.token != token)
      continue;
    for (const Filter& filter : kFilters) {
      if ((filter.modes & mode.bit) != 0 && filter.hertz > 0)
        return filter.hertz;
    }
  }
  return 0;
}

std::string RigctlDumpState() {
  std::string text;
  Line(text, "1");     // the protocol's version
  Line(text, "2029");  // Hamlib's number for the K3
  Line(text, "0");     // ITU region: not said
  RangeList(text, false);
  RangeList(text, true);
  Line(text, Hex(kAllModes) + " 1");  // tuning step: 1 Hz
  Line(text, "0 0");
  for (const Filter& filter : kFilters)
    Line(text, Hex(filter.modes) + " " + std::to_string(filter.hertz));
  Line(text, "0 0");
  Line(text, std::to_string(kMaxRitOffsetHz));  // RIT
  Line(text, std::to_string(kMaxRitOffsetHz));  // XIT
  Line(text, "0");                              // IF shift: not offered
  Line(text, "0");                              // announcements: none
  Line(text, "10 ");                            // preamplifier, dB
  Line(text, "10 ");                            // attenuator, dB
  Line(text, Hex(kFunctions));                  // functions read
  Line(text, Hex(kFunctions));                  // functions set
  Line(text, Hex(kLevelsRead));                 // levels read
  Line(text, Hex(kLevelsSet));                  // levels set
  Line(text, "0x0");                            // parameters read
  Line(text, "0x0");                            // parameters set
  Line(text, "vfo_ops=0x0");
  Line(text, "ptt_type=0x1");  // PTT over CAT
  Line(text, "targetable_vfo=0x3");
  Line(text, "has_set_vfo=1");
  Line(text, "has_get_vfo=1");
  Line(text, "has_set_freq=1");
  Line(text, "has_get_freq=1");
  Line(text, "has_set_conf=0");
  Line(text, "has_get_conf=0");
  Line(text, "has_power2mW=0");
  Line(text, "has_mW2power=0");
  Line(text, "timeout=1000");
  Line(text, "rig_model=2029");
  Line(text, "rigctld_version=Orvalin");
  text += "done";
  return text;
}

}  // namespace orvalin
