// Everything the simulated K3 remembers. Plain data: copied out by Snapshot() and written
// to the state file after every command.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace orvalin::k3sim {

// K3 mode digits as reported after "MD": 1 LSB, 2 USB, 3 CW, 4 FM, 5 AM, 6 DATA,
// 7 CW reverse, 9 DATA reverse.
inline constexpr int kModeUsb = 2;
inline constexpr int kModeCw = 3;
inline constexpr int kModeCwReverse = 7;

inline constexpr int kMenuNone = 255;  // "MN255;" leaves the menu; "MN;" then answers 255
inline constexpr int kAgcFast = 2;     // "GT002;"
inline constexpr int kAgcSlow = 4;     // "GT004;"
inline constexpr std::size_t kSwitchLogLength = 64;   // switch commands kept, newest last
inline constexpr std::size_t kKeyedTextLength = 256;  // KY text kept, newest last
inline constexpr std::size_t kTxEqBands = 8;          // TE: 50 Hz .. 3200 Hz

struct K3State {
  std::int64_t vfo_a_hz = 144'100'000;  // the receive VFO
  std::int64_t vfo_b_hz = 144'100'000;
  int mode_a = kModeCw;
  int mode_b = kModeCw;
  bool split = false;  // FT1: transmit on VFO B
  bool rit = false;
  bool xit = false;
  bool vox = false;
  int cw_speed = 20;  // words per minute, 8 to 50
  int agc = kAgcSlow;
  int menu = kMenuNone;            // the open menu entry
  std::map<int, int> menu_values;  // value of each menu entry touched; all start at 0
  bool transmitting = false;
  std::deque<std::string> switches;  // "SWT13", "SWH13", ... (the last kSwitchLogLength)
  // FINE (1-Hz tuning). A K3 keeps it from one session to the next; the simulator starts
  // with it on so that frequencies written to the hertz land as written.
  bool fine = true;
  int ai_mode = 0;         // AIn: 0 silent, 1 IF on changes, 2 and 3 the changed item
  int k2_mode = 0;         // K2n: 0..3
  int k3_mode = 0;         // K3n: 0..1
  int receive_vfo = 0;     // FRn: 0 VFO A, 1 VFO B
  int bandwidth_a = 270;   // BW: 10-Hz units (2.70 kHz)
  int bandwidth_b = 270;   // BW$
  int data_sub_mode = 0;   // DT: 0 DATA A, 1 AFSK A, 2 FSK D, 3 PSK D
  int power_watts = 100;   // PC: power output, watts
  int rit_offset_hz = 0;   // RO: the RIT/XIT offset, -9999 to 9999 (RC clears it)
  std::string keyed_text;  // KY text sent for keying (the last kKeyedTextLength)
  // The numeric settings of kNumericSettings that were set, by name ("AG", "AG$", ...);
  // the others keep their starting value.
  std::map<std::string, int> settings;
  int signal_db = 0;                       // what the receivers hear, dB over S9 (negative: below)
  std::optional<int> if_shift_hz;          // IS: passband centre; none while centred
  std::array<int, kTxEqBands> tx_eq_db{};  // TE: -16..+16 dB per band
  int vfo_b_display = 0;                   // DBnn: VFO B's alternate display, 00 normal
  bool rev_held = false;                   // front panel: REV pressed and not yet released
  // "FT1;" refused whatever the bands: a radio that does not take a split (for tests of
  // a split not taken; set in Options::initial).
  bool split_refused = false;
  std::int64_t commands = 0;    // commands handled, "?;" ones included
  std::int64_t unknown = 0;     // commands answered "?;" as unknown or malformed
  std::int64_t refused = 0;     // commands answered "?;" while REV was held
  std::int64_t queued = 0;      // commands that waited in the input buffer (timing model)
  std::int64_t lost_bytes = 0;  // bytes dropped from a full input buffer (timing model)
  std::string last_command;     // without its ";"
};

// The state as one JSON object.
std::string ToJson(const K3State& state);

}  // namespace orvalin::k3sim
