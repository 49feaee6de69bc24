#include "console/mode_commands.h"

#include <cstdio>
#include <span>
#include <string_view>

#include "console/main_dialog_template.h"
#include "console/operating_controls.h"
#include "radio/k3_commands.h"

namespace orvalin {
namespace {

namespace md = main_dialog;

// CW speed in words per minute: shown right-aligned in three places, sent as three digits.
constexpr const char* kSpeedDisplayFormat = "%3.0d";
constexpr const char* kSpeedCommandFormat = "KS%3.3d;";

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

ModeCommands::ModeCommands(LinkState& link, Controls& controls, CatPacer& pacer, const Clock& clock,
                           const std::string& title_text)
    : link_(link), controls_(controls), pacer_(pacer), clock_(clock), title_text_(title_text) {}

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
    pacer_.Send(command);
  AskForVox(link_, pacer_, clock_, set_up.wanted_vox);

  const std::span<const OperatingControl> rows(kOperatingControls);
  const auto before_title = set_up.sync_box_after_title ? rows.first(rows.size() - 1) : rows;
  for (const OperatingControl& row : before_title)
    controls_.Enable(row.id, row.usable[mode]);
  controls_.SetTitle(title_text_ + std::string(set_up.title_suffix));
  for (const OperatingControl& row : rows.subspan(before_title.size()))
    controls_.Enable(row.id, row.usable[mode]);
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
  pacer_.Send(k3::kCwMessage[number - 1]);
}

void ModeCommands::OnHScroll() {
  const int position = controls_.GetSliderPos(md::kSpeedSlider);
  // The end of a drag, or the K3's own speed set by its report, brings nothing new.
  if (position == link_.CwSpeed)
    return;
  link_.CwSpeed = position;
  char text[16];
  std::snprintf(text, sizeof text, kSpeedDisplayFormat, position);
  controls_.SetText(md::kSpeedDisplay, text);
  std::snprintf(text, sizeof text, kSpeedCommandFormat, position);
  pacer_.Send(text);
}

}  // namespace orvalin
