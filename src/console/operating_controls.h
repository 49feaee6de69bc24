// The operating controls: every control of the main window that commands the K3 or keys,
// Setup aside. The start disables them all, and a link loss all but the Doppler Sync box,
// in this order; each mode set-up (console/mode_commands.cpp) leaves usable those its
// column says, in this order too.
#pragma once

#include <iterator>

#include "console/main_dialog_template.h"

namespace orvalin {

struct OperatingControl {
  int id;
  bool usable[3];  // after the CW, SSB and WSJT set-ups
};

inline constexpr OperatingControl kOperatingControls[] = {
    {main_dialog::kCwMessage1, {true, false, false}},
    {main_dialog::kCwMessage2, {true, false, false}},
    {main_dialog::kCwMessage3, {true, false, false}},
    {main_dialog::kCwMessage4, {true, false, false}},
    {main_dialog::kStop, {true, true, false}},
    {main_dialog::kSpeedSlider, {true, false, false}},
    {main_dialog::kSplitTx, {true, true, true}},
    {main_dialog::kSplitRx, {true, true, true}},
    {main_dialog::kReset, {true, true, true}},
    {main_dialog::kCw, {false, true, true}},  // a mode button disables only itself
    {main_dialog::kSsb, {true, false, true}},
    {main_dialog::kWsjt, {true, true, false}},
    {main_dialog::kResyncRx, {true, true, true}},
    {main_dialog::kCqSsb, {false, true, false}},
    {main_dialog::kDopplerSync, {true, true, true}},
};
// Kept last so that CW and WSJT can enable it after the title.
static_assert(std::end(kOperatingControls)[-1].id == main_dialog::kDopplerSync);

}  // namespace orvalin
