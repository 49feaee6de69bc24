// What the simulator knows about the K3, in one place. Sources: the K3 Programmer's
// Reference (command formats), reports of real radios where the reference is silent, and
// choices of ours where neither says (marked so).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace orvalin::k3sim {

inline constexpr std::string_view kError = "?;";  // the K3's answer to what it cannot do

// "ID;": the K3 answers as the K2-era identifier 017.
inline constexpr std::string_view kIdReply = "ID017;";

// "OM;": installed options, a letter or "-" in each of twelve slots. This K3 has the ATU
// (A), the 100 W amplifier (P) and the sub receiver (S).
inline constexpr std::string_view kOptionsReply = "OM AP-S--------;";

// "RVx;": firmware revision of module x (M main processor, D DSP, A auxiliary, R voice
// recorder, F front panel), "NN.NN". Values of a K3 of about 2019 (our choice).
struct FirmwareRevision {
  char module;
  std::string_view revision;
};
inline constexpr std::array<FirmwareRevision, 5> kFirmware = {{
    {'M', "05.67"},
    {'D', "02.88"},
    {'A', "01.14"},
    {'R', "01.01"},
    {'F', "01.12"},
}};

inline constexpr std::int64_t kMaxHz = 99'999'999'999;  // FA/FB carry eleven digits
inline constexpr int kMinWpm = 8;                       // KS range of the keyer
inline constexpr int kMaxWpm = 50;
inline constexpr int kMaxAiMode = 3;              // AI0..AI3
inline constexpr int kMaxK2Mode = 3;              // K20..K23; K22 and K23 are the extended forms
inline constexpr int kExtendedK2Mode = 2;         // from K22 the IF report flags band changes
inline constexpr int kMaxK3Mode = 1;              // K30, K31; K31 adds the DATA sub-mode to IF
inline constexpr int kMaxBandwidth = 9999;        // BW: 10-Hz units
inline constexpr int kMaxDataSubMode = 3;         // DT: DATA A, AFSK A, FSK D, PSK D
inline constexpr std::size_t kMaxKeyedText = 24;  // KY: characters per command
inline constexpr int kMaxPowerWatts = 110;        // PC: the K3's 100 W model, with headroom
inline constexpr int kMaxRitOffsetHz = 9999;      // RO: RIT/XIT offset, "+nnnn" or "-nnnn"

// "UPn;"/"DNn;": the step each digit selects.
inline constexpr std::array<std::int64_t, 10> kStepHz = {1,    10,   20,   50,  1000,
                                                         2000, 3000, 5000, 100, 200};
// "UP;"/"DN;" and the VFO knobs move at the tuning rate: 1 Hz in FINE, else 10 Hz (the
// RATE switch's other speeds are not modelled).
inline constexpr std::int64_t kFineStepHz = 1;
inline constexpr std::int64_t kNormalStepHz = 10;

// "SWT49;" taps the switch whose function is FINE: 1-Hz tuning, and the only state in
// which FA/FB keep their hertz digit.
inline constexpr std::string_view kFineSwitch = "SWT49";
// "SWH09;" holds the switch whose function turns VOX over.
inline constexpr std::string_view kVoxSwitch = "SWH09";

// Where one band ends and the next begins, lowest first. A frequency set by FA/FB in
// another band than its VFO's present one is a band change. The edges between the
// amateur bands (160 m .. 6 m) and the transverter bands an EME station sets up in the
// XVTR menu (2 m .. 3 cm) are our choice.
inline constexpr std::array<std::int64_t, 20> kBandEdgesHz = {
    3'000'000,     4'500'000,     6'000'000,     9'000'000,     12'000'000,
    16'000'000,    19'500'000,    23'000'000,    26'500'000,    40'000'000,
    100'000'000,   200'000'000,   300'000'000,   600'000'000,   1'000'000'000,
    2'000'000'000, 3'000'000'000, 5'000'000'000, 8'000'000'000, 20'000'000'000,
};

// The band a frequency lies in: the number of edges at or below it.
constexpr int BandOf(std::int64_t hz) {
  int band = 0;
  for (const std::int64_t edge : kBandEdgesHz)
    band += hz >= edge ? 1 : 0;
  return band;
}

// Timing model (off unless asked for). A band change "typically takes 0.5 seconds; all
// command handling is deferred until this process is complete" (FA/FB in the reference).
inline constexpr std::chrono::milliseconds kBandChangeTime{500};
// The reference asks for a delay after switch emulation without giving one; tens of
// milliseconds (our choice).
inline constexpr std::chrono::milliseconds kSwitchTime{30};
// Bytes the K3 holds while it is busy; later ones are lost. The reference gives no size;
// about 80 characters is the figure known among K3 programmers.
inline constexpr std::size_t kInputBufferBytes = 80;

}  // namespace orvalin::k3sim
