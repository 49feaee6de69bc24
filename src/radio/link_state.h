// What the main window knows of the link and of the radio, as the K3's responses and the
// window's own commands leave it. Plain data, on the user-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "radio/awaited_answer.h"
#include "radio/radio_readings.h"

namespace orvalin {

struct LinkState {
  int CwSpeed = 0;
  bool SpeedPollPending = false;
  // No port is open: the open failed, or the device went away (LinkKeeper). Doppler Sync
  // sends no steps meanwhile.
  bool LinkDown = false;
  int WantedVox = 0;
  // A set-up asked for WantedVox and its "VX;" went out. Only the answer to that query,
  // received within the answer window, may turn VOX over: a repeated, unasked or late
  // report is the K3's state, not an order.
  AwaitedAnswer VoxAnswer;
  std::string LastModeCommand;  // e.g. "MD$3;" after the response "MD3"
  // The VFOs as the K3 last reported them, asked or not (auto-information, the operator
  // tuning); none before the first well-formed report.
  std::optional<std::int64_t> VfoAHz;
  std::optional<std::int64_t> VfoBHz;
  // Every report the K3 sent, with its time (for the rig-control port's answers).
  RadioReadings Readings;
};

}  // namespace orvalin
