// Everything the program sends the K3, in one place. Each string is sent as it stands:
// ASCII, ended by ";", never followed by CR or LF.
#pragma once

#include <string_view>

namespace orvalin::k3 {

// Queries (answers: "KS" + 3 digits, "MD" + 1 digit, "FA"/"FB" + 11 digits, "VX" + 0|1).
inline constexpr std::string_view kSpeedQuery = "KS;";
inline constexpr std::string_view kModeAndVfoAQuery = "MD;FA;";
inline constexpr std::string_view kVfoBQuery = "FB;";
inline constexpr std::string_view kVoxQuery = "VX;";

// Doppler Sync: one hertz up / down of the receive VFO.
inline constexpr std::string_view kStepUp = "UP0;";
inline constexpr std::string_view kStepDown = "DN0;";

// Split and resync.
inline constexpr std::string_view kSplitReset = "RT0;XT0;FT0;";  // RIT, XIT off; TX on VFO A
inline constexpr std::string_view kSplitPrefix = "SWT13;SWH13;FT1;";  // switch 13 tap+hold, split

// Operating set-ups.
inline constexpr std::string_view kRitXitOff = "RT0;XT0;";
inline constexpr std::string_view kModeCw = "MD3;SWT11;MD3;SWT11;";
inline constexpr std::string_view kModeUsb = "MD2;SWT11;MD2;SWT11;";
inline constexpr std::string_view kAgcFast = "GT002;";
inline constexpr std::string_view kAgcSlow = "GT004;";
inline constexpr std::string_view kMenu53Down = "MN053;DN;DN;MN255;";  // menu 53 two steps down
inline constexpr std::string_view kMenu53Up = "MN053;UP;UP;MN255;";    // menu 53 two steps up
inline constexpr std::string_view kVoxToggle = "SWH09;";               // switch 9 hold turns VOX over

// Stored CW messages 1..4 (switch taps).
inline constexpr std::string_view kCwMessage[4] = {"SWT21;", "SWT31;", "SWT35;", "SWT39;"};

// CQ playback: key, and unkey (menu 53 back down, then receive). Stop when idle.
inline constexpr std::string_view kKeyTransmitter = "TX;";
inline constexpr std::string_view kCqStop = "MN053;DN;DN;MN255;RX;";
inline constexpr std::string_view kStopSwitch = "SWT37;";
// Receive alone: the port's dying gasp while a CQ has the transmitter keyed.
inline constexpr std::string_view kReceive = "RX;";

// Write deadline: 10 ms per byte plus 100 ms.
inline constexpr int kWriteMsPerByte = 10;
inline constexpr int kWriteMsConstant = 100;

}  // namespace orvalin::k3
