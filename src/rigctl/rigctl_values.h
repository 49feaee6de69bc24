// The values of the rig-control protocol read and written, one named check per rule, and
// how they map to the K3's. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvalin {

enum class RigctlVfo { kA, kB };

// A frequency in hertz as the client writes it ("1296050000" or "1296050000.000000"),
// rounded to the hertz; nothing when it is no number or outside what the K3's eleven
// digits carry (above 0 Hz).
std::optional<std::int64_t> RigctlFrequency(std::string_view text);

// A whole number ("25", "-1"; a client may write "25.000000"); nothing when it is none or
// beyond 32 bits.
std::optional<int> RigctlInteger(std::string_view text);

// The K3's mode digit (as in "MDn") for a Hamlib mode token, and back. Only the modes the
// K3 has without its data sub-modes: LSB, USB, CW, FM, AM, DATA as PKTUSB, CW-REV as CWR,
// DATA-REV as PKTLSB.
std::optional<int> K3ModeOf(std::string_view token);
std::optional<std::string_view> RigctlModeOf(int k3_mode);

// The K3's passband set for `hz`, in its tens of hertz.
int PassbandUnits(int hz);

// A VFO token: VFOA/Main/MainA for VFO A, VFOB/Sub/MainB for VFO B; "currVFO" and "VFO"
// are `current`. Nothing for any other (memories, VFO C, TX and RX).
std::optional<RigctlVfo> RigctlVfoOf(std::string_view token, RigctlVfo current);
std::string_view RigctlVfoName(RigctlVfo vfo);

// A passband to set: -1 leaves the K3's filter as it is; 0 asks for the mode's normal
// passband (RigctlNormalPassbandHz); otherwise hertz the K3's "BW" carries (10 Hz to
// 99.99 kHz). Nothing when out of range.
struct Passband {
  bool set = false;
  bool normal = false;
  int tens_of_hertz = 0;
};

// The K3's DATA modes as Hamlib's PKTUSB and PKTLSB; set, they select the DATA A
// sub-mode ("DT0"), which passes the sound card's audio as it is.
bool IsDataMode(int k3_mode);
inline constexpr int kDataA = 0;
inline constexpr int kK3ModeFm = 4;  // its passband is fixed
std::optional<Passband> RigctlPassband(std::string_view text);

// The K3's keyer speeds, words per minute.
inline constexpr int kMinKeyerSpeed = 8;
inline constexpr int kMaxKeyerSpeed = 50;
bool IsKeyerSpeed(int wpm);

// A level's value as a client writes it ("0.5", "0.500000"); nothing when no finite number.
std::optional<double> RigctlReal(std::string_view text);
// A level's value as rigctld writes one: "0.500000".
std::string RigctlRealText(double value);

// RFPOWER, 0 to 1 of the K3's 100 W, as its "PC" watts and back.
std::optional<int> PowerWattsOf(double level);
double PowerLevelOf(int watts);

// AGC: Hamlib's values (0 off, 2 fast, 3 slow) as the K3's "GT" and back; none for the
// others (Hamlib's super-fast, user, medium, auto have no K3 setting).
std::optional<int> K3AgcOf(int hamlib_agc);
std::optional<int> HamlibAgcOf(int k3_agc);

// STRENGTH, in dB over S9 (negative below), from the K3's high-resolution S-meter
// ("SMHnnn"), as Hamlib's K3 backend reports it; readings past the last point read as it.
int StrengthDbOf(int s_meter);

// RIT and XIT offsets the K3 carries ("RO"), hertz either way.
inline constexpr int kMaxRitOffsetHz = 9990;
bool IsRitOffset(int hz);

// Hamlib's PTT values: 0 receive; 1, 2, 3 transmit (on the rig's own choice, mic, data).
bool IsPttValue(int value);

}  // namespace orvalin
