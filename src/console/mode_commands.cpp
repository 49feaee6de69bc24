#include "console/mode_commands.h"

#include <cstdio>
#include <iterator>
#include <span>
#include <string_view>

#include "radio/k3_commands.h"
#include "radio/send_cat.h"

namespace orvalin {
namespace {

constexpr int kDopplerSyncBox = 1037;

// CW speed in words per minute: shown right-aligned in three places, sent as three digits.
constexpr const char* kSpeedDisplayFormat = "%3.0d";
constexpr const char* kSpeedCommandFormat = "KS%3.3d;";

// Which controls each mode leaves usable, in the order they are set. Columns: CW, SSB,
// WSJT. Setup (1013) is never touched.
struct EnablingRow {
  int control;
  bool on[3];
};
constexpr EnablingRow kEnabling[] = {
    {1000, {true, false, false}},          // "CW M1"
    {1001, {true, false, false}},          // "CW M2"
    {1002, {true, false, false}},          // "CW M3"
    {1003, {true, false, false}},          // "CW M4"
    {1004, {true, true, false}},           // "Stop"
    {kSpeedSlider, {true, false, false}},  // CW speed
    {1010, {true, true, true}},            // "Split TX"
    {1011, {true, true, true}},            // "Split RX"
    {1012, {true, true, true}},            // "Reset"
    {kCwButton, {false, true, true}},      // a mode button disables only itself
    {kSsbButton, {true, false, true}},
    {kWsjtButton, {true, true, false}},
    {1014, {true, true, true}},             // "Resync RX"
    {1005, {false, true, false}},           // "CQ SSB"
    {kDopplerSyncBox, {true, true, true}},  // "Doppler Sync"
};
// Kept last so that CW and WSJT can set it after the title.
static_assert(std::end(kEnabling)[-1].control == kDopplerSyncBox);

constexpr std::string_view kCwSequence[] = {k3::kRitXitOff, k3::kModeCw, k3::kAgcFast};
constexpr std::string_view kSsbSequence[] = {k3::kRitXitOff, k3::kModeUsb, k3::kAgcSlow,
                                             k3::kMenu53Down};
constexpr std::string_view kWsjtSequence[] = {k3::kRitXitOff, k3::kModeUsb, k3::kMenu53Up,
                                              k3::kAgcFast};

struct ModeSetUp {
  std::span<const std::string_view> commands;  // written before the VOX query
  int wanted_vox;                              // VOX state the mode asks the K3 for
  std::string_view title_suffix;
  // CW and WSJT enable the Doppler Sync box only after the title; SSB with the others.
  bool sync_box_after_title;
};
constexpr ModeSetUp kSetUps[] = {
    {kCwSequence, 1, " CW", true},
    {kSsbSequence, 0, " SSB", false},
    {kWsjtSequence, 1, " WSJT", true},
};

}  // namespace

ModeCommands::ModeCommands(LinkState& link, Controls& controls, SerialPort& port,
                           const std::string& title_text)
    : link_(link), controls_(controls), port_(port), title_text_(title_text) {}

void ModeCommands::OnCw() {
  SetUp(kCw);
}
void ModeCommands::OnSsb() {
  SetUp(kSsb);
}
void ModeCommands::OnWsjt() {
  SetUp(kWsjt);
}

void ModeCommands::SetUp(Mode mode) {
  const ModeSetUp& set_up = kSetUps[mode];
  for (const std::string_view command : set_up.commands)
    SendCat(port_, command);
  AskForVox(link_, port_, set_up.wanted_vox);

  const std::span<const EnablingRow> rows(kEnabling);
  const auto before_title = set_up.sync_box_after_title ? rows.first(rows.size() - 1) : rows;
  for (const EnablingRow& row : before_title)
    controls_.Enable(row.control, row.on[mode]);
  controls_.SetTitle(title_text_ + std::string(set_up.title_suffix));
  for (const EnablingRow& row : rows.subspan(before_title.size())) {
    controls_.Enable(row.control, row.on[mode]);
  }
}

void ModeCommands::OnCwMessage1() {
  SendCwMessage(1);
}
void ModeCommands::OnCwMessage2() {
  SendCwMessage(2);
}
void ModeCommands::OnCwMessage3() {
  SendCwMessage(3);
}
void ModeCommands::OnCwMessage4() {
  SendCwMessage(4);
}

void ModeCommands::SendCwMessage(int number) {
  SendCat(port_, k3::kCwMessage[number - 1]);
}

void ModeCommands::OnHScroll() {
  const int position = controls_.GetSliderPos(kSpeedSlider);
  // The end of a drag, or the K3's own speed set by its report, brings nothing new.
  if (position == link_.CwSpeed)
    return;
  link_.CwSpeed = position;
  char text[16];
  std::snprintf(text, sizeof text, kSpeedDisplayFormat, position);
  controls_.SetText(kSpeedDisplay, text);
  std::snprintf(text, sizeof text, kSpeedCommandFormat, position);
  SendCat(port_, text);
}

}  // namespace orvalin
