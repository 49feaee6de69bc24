// OnCatReceived: recognises the K3's responses by prefix and acts on them.
#pragma once

#include <string>
#include <string_view>

#include "platform/controls.h"
#include "platform/serial_port.h"
#include "radio/cat_chunk.h"

namespace orvalin {

// Main-window state the dispatcher reads and writes.
struct LinkState {
  int CwSpeed = 0;
  bool SpeedPollPending = false;
  int WantedVox = 0;
  std::string LastModeCommand;  // e.g. "MD$3;" after the response "MD3"
};

// The split and resync handling of the VFO reports. `response` is the text T without ";".
class FrequencyReportHandler {
 public:
  virtual ~FrequencyReportHandler() = default;
  virtual void OnFrequencyA(std::string_view response) = 0;
  virtual void OnFrequencyB(std::string_view response) = 0;
};

// Control numbers the dispatcher touches.
inline constexpr int kSpeedDisplay = 1006;
inline constexpr int kSpeedSlider = 1017;
inline constexpr int kCwButton = 1023;
inline constexpr int kSsbButton = 1024;
inline constexpr int kWsjtButton = 1025;

void OnCatReceived(CatChunk& chunk, LinkState& state, Controls& controls, SerialPort& port,
                   FrequencyReportHandler& reports);

}  // namespace orvalin
