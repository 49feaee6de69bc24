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

// The K3's plain numeric settings: a query answers the name and the value in `digits`
// zero-padded digits, a set takes the same form within `lowest`..`highest`. `sub`: "$"
// after the name addresses the sub receiver (or VFO B), which keeps its own value.
// `settable` false: a GET-only reading. Ranges from the reference; starting values are
// ours (a K3 as it might be set up for EME).
struct NumericSetting {
  std::string_view name;
  int digits;
  int lowest;
  int highest;
  bool sub;
  bool settable;
  int initial;
};
inline constexpr std::array<NumericSetting, 18> kNumericSettings = {{
    {"AG", 3, 0, 255, true, true, 100},      // AF gain
    {"RG", 3, 0, 250, true, true, 250},      // RF gain, full
    {"SQ", 3, 0, 29, true, true, 0},         // squelch level
    {"PA", 1, 0, 1, true, true, 0},          // receive preamp off/on
    {"RA", 2, 0, 1, true, true, 0},          // receive attenuator "RA00;"/"RA01;"
    {"NB", 1, 0, 1, true, true, 0},          // noise blanker off/on
    {"AN", 1, 1, 2, false, true, 1},         // antenna 1 or 2
    {"LK", 1, 0, 1, true, true, 0},          // VFO lock (LK$: VFO B)
    {"SB", 1, 0, 1, false, true, 0},         // sub receiver off/on
    {"MG", 3, 0, 60, false, true, 30},       // mic gain
    {"ML", 3, 0, 60, false, true, 20},       // monitor level
    {"CP", 3, 0, 40, false, true, 0},        // speech compression
    {"AP", 1, 0, 1, false, true, 0},         // CW audio peaking filter off/on
    {"LN", 1, 0, 1, false, true, 0},         // VFOs linked (remembered, not modelled)
    {"CW", 2, 30, 80, false, false, 60},     // sidetone pitch, 10-Hz units (600 Hz)
    {"SD", 4, 0, 9999, false, false, 10},    // semi break-in delay, 50-ms units (500 ms)
    {"FI", 4, 0, 9999, false, false, 5000},  // last four digits of the 8.215 MHz I.F. centre
    {"XF", 1, 1, 5, true, false, 1},         // crystal roofing filter in use (FL1 here)
}};

// The S-meter. The reference gives the scales by their S9 points: "SM" 0-15 with S9 = 6,
// S9+20 = 9, S9+60 = 15; K31 "SM" 0-21 with S9 = 9, S9+20 = 13, S9+60 = 21; "SMH" about 5
// at S1, 40 at S9, 100 at S9+60, at most about 140. Between them the simulator draws
// straight lines, with S-units of 6 dB (our choice). All read 0 while transmitting.
inline constexpr int kDbPerSUnit = 6;
inline constexpr int kSMeterHighest = 15;
inline constexpr int kSMeterK31Highest = 21;
inline constexpr int kSMeterHighResHighest = 140;
inline constexpr int kSMeterHighResS9 = 40;
inline constexpr int kSMeterHighResS1 = 5;
// "BGnn;": the bar graph in DOT mode, 00-10.
inline constexpr int kBargraphHighest = 10;
// "SWnnn;": SWR in tenths; a matched antenna (our choice).
inline constexpr int kSwrTenths = 10;
// "TE": each transmit EQ band "-16".."+16" dB, as sign and two digits.
inline constexpr int kTxEqLimitDb = 16;
// "IS nnnn;": the passband centre in hertz; "IS 9xxx;" centres it. Centred, it sits at the
// CW pitch in CW and at this in the other modes (our choice).
inline constexpr int kCentredPassbandHz = 1500;
inline constexpr int kCentreIfShift = 9000;
// "BNnn;": 00 (160 m) to 10 (6 m) are the K3's own bands; the transverter bands XV1..XV9
// are 16..24.
inline constexpr int kFirstTransverterBandNumber = 16;
inline constexpr int kLastBandNumber = 24;
// "PCnnnx;" in K22: x = 1 is the high power range in watts. The low range (x = 0, tenths
// of a watt for a transverter's milliwatt drive) is not modelled.
inline constexpr char kHighPowerRange = '1';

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
// "SWT13;" taps the switch whose function is A>B: VFO A's frequency and mode copied to
// VFO B, so that a split set up next starts on VFO A's band (our reading of the K3's
// switch table; the program's split command begins with it).
inline constexpr std::string_view kAToBSwitch = "SWT13";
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
