#include "console/main_dialog_template.h"

#include <array>

namespace orvalin::main_dialog {

namespace {

using K = ControlKind;

// The widest texts the two big displays must show: a speed as the K3 reports it, and a
// Doppler shift formatted "%4.0f": the own echo's at 10 GHz runs to about 25 kHz. Each
// display's font is the largest its own box holds, so the figure, in a box twice as tall
// as the speed's, is read from the dish controls.
constexpr ControlSpec Display(int id, std::string_view caption, int x, int y, int width, int height,
                              std::string_view widest) {
  return ControlSpec{id,    K::kSunkenStatic, caption, x, y, width, height, false, false, true,
                     widest};
}

constexpr std::array kControls = {
    ControlSpec{kCwMessage1, K::kPushButton, "CW M1", 18, 17, 50, 14},
    ControlSpec{kCwMessage2, K::kPushButton, "CW M2", 76, 17, 50, 14},
    ControlSpec{kCwMessage3, K::kPushButton, "CW M3", 18, 40, 50, 14},
    ControlSpec{kCwMessage4, K::kPushButton, "CW M4", 76, 41, 50, 14},
    ControlSpec{-1, K::kGroupBox, "Messages", 13, 10, 117, 77},
    ControlSpec{kStop, K::kPushButton, "Stop", 76, 63, 50, 14},
    Display(kSpeedDisplay, "", 142, 69, 22, 13, "050"),
    ControlSpec{-1, K::kGroupBox, "CW Speed WPM", 134, 61, 120, 25},
    Display(kDopplerDisplay, "Static", 141, 97, 108, 29, "-25363"),
    ControlSpec{-1, K::kStaticText, "Doppler", 114, 107, 26, 8},
    ControlSpec{kSplitTx, K::kPushButton, "Split TX", 160, 147, 44, 14},
    ControlSpec{kSplitRx, K::kPushButton, "Split RX", 114, 147, 44, 14},
    ControlSpec{kReset, K::kPushButton, "Reset", 206, 147, 44, 14},
    ControlSpec{-1, K::kGroupBox, "Pro Moon", 109, 88, 145, 92},
    ControlSpec{kSetup, K::kPushButton, "Setup", 23, 94, 68, 29},
    ControlSpec{kTransceiver, K::kPicture, "131", 17, 129, 83, 41},
    ControlSpec{kSpeedSlider, K::kSlider, "Slider1", 166, 68, 81, 15},
    ControlSpec{-1, K::kGroupBox, "Mode", 144, 8, 103, 50},
    ControlSpec{kCw, K::kPushButton, "CW", 202, 17, 38, 14},
    ControlSpec{kSsb, K::kPushButton, "SSB", 152, 18, 38, 14},
    ControlSpec{kWsjt, K::kPushButton, "WSJT", 175, 37, 38, 14},
    ControlSpec{kResyncRx, K::kPushButton, "Resync RX", 114, 164, 44, 14},
    ControlSpec{kCqSsb, K::kPushButton, "CQ SSB", 18, 63, 50, 14},
    ControlSpec{kDopplerSync, K::kAutoCheckBox, "Doppler Sync", 162, 166, 86, 10},
    // The EME column: the Doppler strategy and where the Moon is for both stations. The
    // values run to the frame's inner edge: "Az 359.9°  El -89.9°  (analytic)" in Windows'
    // whole-pixel 8-point font needs 99 units.
    ControlSpec{-1, K::kGroupBox, "EME", 262, 8, 130, 168},
    ControlSpec{-1, K::kStaticText, "Doppler:", 268, 21, 30, 8},
    ControlSpec{kDopplerMode, K::kComboBox, "", 300, 18, 86, 14},
    ControlSpec{kDopplerModeText, K::kStaticText, "", 268, 36, 120, 8},
    ControlSpec{-1, K::kStaticText, "Here:", 268, 54, 22, 8},
    ControlSpec{kPointingHere, K::kStaticText, "", 291, 54, 99, 8},
    ControlSpec{-1, K::kStaticText, "DX:", 268, 66, 22, 8},
    ControlSpec{kPointingDx, K::kStaticText, "", 291, 66, 99, 8},
    // Two lines: "MUTUAL WINDOW: both see the Moon" is wider than the column.
    ControlSpec{-1, K::kStaticText, "Both:", 268, 80, 22, 8},
    ControlSpec{kMutualWindow, K::kStaticText, "", 291, 80, 99, 17},
    ControlSpec{-1, K::kStaticText, "Next:", 268, 98, 22, 8},
    ControlSpec{kMutualChange, K::kStaticText, "", 291, 98, 99, 8},
    ControlSpec{-1, K::kStaticText, "Path:", 268, 112, 22, 8},
    ControlSpec{kPathLoss, K::kStaticText, "", 291, 112, 99, 8},
    ControlSpec{kPassChart, K::kPushButton, "Pass Chart", 268, 126, 62, 16},
    ControlSpec{kRepeatCq, K::kAutoCheckBox, "Repeat CQ each period", 268, 150, 110, 10},
    // Under the figure, two lines: the longest caption ("Hz, receive on the Moon's
    // frequency, 1.25 m") wraps once.
    ControlSpec{kDopplerCaption, K::kStaticText, "Hz", 114, 127, 136, 18},
    // Across the window under the controls, one line: lit red while anyone keys the
    // transmitter, amber while Repeat CQ waits for its period. Read as "TX" and its text.
    ControlSpec{-1, K::kStaticText, "TX", 13, 184, 24, 8},
    ControlSpec{kTransmitLamp, K::kSunkenStatic, "off", 40, 182, 352, 12},
    // Across the foot of the window, under the lamp, five lines high: the link's
    // state may take four (a long by-id device name wraps badly), the clock and notices the last.
    // Read as "Status" and its text.
    ControlSpec{-1, K::kStaticText, "Status", 13, 198, 24, 8},
    ControlSpec{kStatusLine, K::kStaticText, "", 40, 198, 352, 47},
};

constexpr DialogTemplate kTemplate{102, "Orvalin", 398, 252, kControls};

}  // namespace

const DialogTemplate& Template() {
  return kTemplate;
}

}  // namespace orvalin::main_dialog
