// The main window's dialog template (resource 102) and its control numbers.
#pragma once

#include "platform/dialog.h"

namespace orvalin::main_dialog {

inline constexpr int kCwMessage1 = 1000;
inline constexpr int kCwMessage2 = 1001;
inline constexpr int kCwMessage3 = 1002;
inline constexpr int kCwMessage4 = 1003;
inline constexpr int kStop = 1004;
inline constexpr int kCqSsb = 1005;
inline constexpr int kSpeedDisplay = 1006;
inline constexpr int kDopplerDisplay = 1009;
inline constexpr int kSplitTx = 1010;
inline constexpr int kSplitRx = 1011;
inline constexpr int kReset = 1012;
inline constexpr int kSetup = 1013;
inline constexpr int kResyncRx = 1014;
inline constexpr int kSpeedSlider = 1017;
inline constexpr int kCw = 1023;
inline constexpr int kSsb = 1024;
inline constexpr int kWsjt = 1025;
inline constexpr int kDopplerSync = 1037;
// The status line at the foot (console/status_line.h): the link, the clock, notices.
inline constexpr int kStatusLine = 1100;
// The transmit lamp above it (console/transmit_lamp.h): who keys, or when Repeat CQ calls.
inline constexpr int kTransmitLamp = 1101;
// Added here: the Doppler figure's unit and what it is (mode, band).
inline constexpr int kDopplerCaption = 1120;
// The K3 picture, its display showing the working frequency (SetText).
inline constexpr int kTransceiver = 1121;
// The EME column, right of the original controls.
inline constexpr int kDopplerMode = 1160;      // the Doppler modes, as stored (eme_doppler.h)
inline constexpr int kDopplerModeText = 1161;  // which shift the Doppler figure is
inline constexpr int kPointingHere = 1162;     // this station's azimuth and elevation
inline constexpr int kPointingDx = 1163;       // the DX station's
inline constexpr int kMutualWindow = 1164;     // both see the Moon, or not
inline constexpr int kMutualChange = 1165;     // when that next changes
inline constexpr int kPathLoss = 1166;         // over perigee
inline constexpr int kPassChart = 1167;        // opens the pass chart
inline constexpr int kRepeatCq = 1168;         // CQ SSB and CW messages each own period

// 398 x 252 dialog units, every control in tab order.
const DialogTemplate& Template();

}  // namespace orvalin::main_dialog
