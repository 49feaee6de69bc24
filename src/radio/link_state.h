// What the main window knows of the link and of the radio, as the K3's responses and the
// window's own commands leave it. Plain data, on the user-interface thread only.
#pragma once

#include <string>

#include "radio/awaited_answer.h"
#include "radio/radio_readings.h"

namespace orvalin {

// The speed poll ("KS;", every tick) that confirms the K3 answers: pending from each
// opening of the port (LinkKeeper) until the K3 reports its speed (the dispatcher), or the
// link goes. The others only ask Pending().
class SpeedPoll {
 public:
  bool Pending() const { return pending_; }
  void OnPortOpened() { pending_ = true; }
  void OnSpeedReport() { pending_ = false; }
  void OnLinkLost() { pending_ = false; }

 private:
  bool pending_ = false;
};

struct LinkState {
  int CwSpeed = 0;
  SpeedPoll SpeedPolling;
  // No port is open: the open failed, or the device went away (LinkKeeper). Doppler Sync
  // sends no steps meanwhile.
  bool LinkDown = false;
  int WantedVox = 0;
  // A set-up asked for WantedVox and its "VX;" went out. Only the answer to that query,
  // received within the answer window, may turn VOX over: a repeated, unasked or late
  // report is the K3's state, not an order.
  AwaitedAnswer VoxAnswer;
  std::string LastModeCommand;  // e.g. "MD$3;" after the response "MD3"
  // Every report the K3 sent, asked or not (auto-information, the operator tuning), with
  // its time: the one record of the VFOs, modes and the rest.
  RadioReadings Readings;
};

}  // namespace orvalin
