// Everything the program sends the K3, in one place. Each string is sent as it stands:
// ASCII, ended by ";", never followed by CR or LF.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvalin::k3 {

// Queries (answers: "KS" + 3 digits, "MD" + 1 digit, "FA"/"FB" + 11 digits, "VX" + 0|1).
inline constexpr std::string_view kSpeedQuery = "KS;";
inline constexpr std::string_view kModeAndVfoAQuery = "MD;FA;";
inline constexpr std::string_view kVfoAQuery = "FA;";
inline constexpr std::string_view kVfoBQuery = "FB;";
inline constexpr std::string_view kVoxQuery = "VX;";
// The link watch's query (answer "ID017;"): the K3 changes nothing and the window shows
// nothing for it, so it can go out at any quiet moment.
inline constexpr std::string_view kIdentityQuery = "ID;";
// For the rig-control port's readings (answers: "MD$" + 1 digit, "BW"/"BW$" + 4 digits of
// tens of hertz, "FT" + 0|1 for split, "TQ" + 0|1 while transmitting).
inline constexpr std::string_view kModeQuery = "MD;";
inline constexpr std::string_view kModeBQuery = "MD$;";
inline constexpr std::string_view kBandwidthQuery = "BW;";
inline constexpr std::string_view kBandwidthBQuery = "BW$;";
inline constexpr std::string_view kSplitQuery = "FT;";
inline constexpr std::string_view kTransmitQuery = "TQ;";
inline constexpr std::string_view kDataModeQuery = "DT;";  // answer "DT" + 1 digit
// Answers: "PC" + 3 digits of watts; "GT" + 3 digits of AGC; "RT"/"XT" + 0|1; "RO" + sign
// + 4 digits of hertz; "KY" + 0|1 (1: the CW text buffer is nearly full).
inline constexpr std::string_view kPowerQuery = "PC;";
inline constexpr std::string_view kAgcQuery = "GT;";
inline constexpr std::string_view kRitQuery = "RT;";
inline constexpr std::string_view kXitQuery = "XT;";
inline constexpr std::string_view kRitOffsetQuery = "RO;";
inline constexpr std::string_view kKeyerQuery = "KY;";
// Answer "SMH" + 3 digits: the high-resolution S-meter, about 5 at S1, 40 at S9, 100 at
// S9+60 (at most about 140); 0 while transmitting.
inline constexpr std::string_view kSMeterQuery = "SMH;";

// The K3's whole answer to a command it is too busy for, or does not know: "?;". Nothing
// in it says which command it refused.
inline constexpr std::string_view kRefusal = "?";

// One hertz up / down: "UPn;"/"DNn;" move VFO A and "UPBn;"/"DNBn;" VFO B by the step n
// stands for (0 = 1 Hz, 1 = 10 Hz, 2 = 20 Hz, 3 = 50 Hz, 4 = 1 kHz, 5 = 2 kHz, 6 = 3 kHz,
// 7 = 5 kHz, 8 = 100 Hz, 9 = 200 Hz), whether or not FINE is on. Doppler Sync steps VFO A.
inline constexpr std::string_view kStepUp = "UP0;";
inline constexpr std::string_view kStepDown = "DN0;";
inline constexpr std::string_view kStepUpB = "UPB0;";
inline constexpr std::string_view kStepDownB = "DNB0;";

// "FA"/"FB" with eleven digits set a VFO, but unless FINE (1-Hz tuning) is on the K3
// ignores the last digit: a VFO set that way can land up to this many hertz off.
inline constexpr int kIgnoredHertz = 9;

// Split and resync.
inline constexpr std::string_view kSplitReset = "RT0;XT0;FT0;";       // RIT, XIT off; TX on VFO A
inline constexpr std::string_view kSplitPrefix = "SWT13;SWH13;FT1;";  // switch 13 tap+hold, split

// The rig-control port's sets: split on (transmit on VFO B) and off; and the prefixes of
// the mode ("MDn;", "MD$n;" for VFO B), filter bandwidth ("BWnnnn;", "BW$nnnn;", tens of
// hertz) and keyer speed ("KSnnn;", words per minute) sets.
inline constexpr std::string_view kSplitOn = "FT1;";
inline constexpr std::string_view kSplitOff = "FT0;";
inline constexpr std::string_view kModeSet = "MD";
inline constexpr std::string_view kModeBSet = "MD$";
inline constexpr std::string_view kBandwidthSet = "BW";
inline constexpr std::string_view kBandwidthBSet = "BW$";
inline constexpr std::string_view kSpeedSet = "KS";
inline constexpr std::string_view kDataModeSet = "DT";  // "DTn;": the DATA sub-mode
// "PCnnn;" watts, "GTnnn;" AGC, "RTn;"/"XTn;" RIT/XIT on or off, "ROsnnnn;" their offset,
// "KY text;" CW to send (at most kMaxKeyText characters a command).
inline constexpr std::string_view kPowerSet = "PC";
inline constexpr std::string_view kAgcSet = "GT";
inline constexpr std::string_view kRitSet = "RT";
inline constexpr std::string_view kXitSet = "XT";
inline constexpr std::string_view kRitOffsetSet = "RO";
inline constexpr std::string_view kKeyText = "KY ";
inline constexpr std::size_t kMaxKeyText = 24;

// Operating set-ups.
inline constexpr std::string_view kRitXitOff = "RT0;XT0;";
inline constexpr std::string_view kModeCw = "MD3;SWT11;MD3;SWT11;";
inline constexpr std::string_view kModeUsb = "MD2;SWT11;MD2;SWT11;";
inline constexpr std::string_view kAgcFast = "GT002;";
inline constexpr std::string_view kAgcSlow = "GT004;";
inline constexpr std::string_view kMenu53Down = "MN053;DN;DN;MN255;";  // menu 53 two steps down
inline constexpr std::string_view kMenu53Up = "MN053;UP;UP;MN255;";    // menu 53 two steps up
inline constexpr std::string_view kVoxToggle = "SWH09;";  // switch 9 hold turns VOX over

// Stored CW messages 1..4 (switch taps).
inline constexpr std::string_view kCwMessage[4] = {"SWT21;", "SWT31;", "SWT35;", "SWT39;"};

// CQ playback: key, and unkey (receive first, so that the K3's time on the menu taps never
// keeps the transmitter on the air; then menu 53 back down). Stop when idle.
inline constexpr std::string_view kKeyTransmitter = "TX;";
inline constexpr std::string_view kCqStop = "RX;MN053;DN;DN;MN255;";
inline constexpr std::string_view kStopSwitch = "SWT37;";
// Receive alone: the port's dying gasp while a CQ has the transmitter keyed.
inline constexpr std::string_view kReceive = "RX;";

// Write deadline: 10 ms per byte plus 100 ms.
inline constexpr int kWriteMsPerByte = 10;
inline constexpr int kWriteMsConstant = 100;

// How long after a query went out its answer is awaited. The K3 answers a query within
// tens of milliseconds, and after a band change within about half a second; a report
// later than this is not taken as the answer (auto-information sends reports at any time).
inline constexpr std::chrono::milliseconds kAnswerWindow{1000};

// Time the K3 is left before the next command after one that keeps it busy. A switch tap
// or hold (SWT/SWH) runs the front panel's action, which takes the K3 tens of
// milliseconds; a command arriving meanwhile may be refused ("?;") or lost.
inline constexpr std::chrono::milliseconds kSwitchGap{100};
// A VFO set that changes band: the K3 reports band changes taking typically 0.5 s, with
// all command handling deferred until done.
inline constexpr std::chrono::milliseconds kBandChangeGap{700};
// A VFO set taken as a possible band change: no VFO the K3 reported is within this of
// the new frequency. The K3's bands are far wider; an EME split or resync moves a VFO
// by the Doppler shift, under 100 kHz even at 24 GHz.
inline constexpr std::int64_t kSameBandHz = 200'000;

}  // namespace orvalin::k3
