// OnCatReceived: recognises the K3's responses by prefix and acts on them.
#pragma once

#include <string>
#include <string_view>

#include "platform/serial_port.h"
#include "radio/cat_chunk.h"
#include "radio/link_view.h"

namespace orvalin {

// Main-window state the dispatcher reads and writes.
struct LinkState {
  int CwSpeed = 0;
  bool SpeedPollPending = false;
  int WantedVox = 0;
  // A set-up asked for WantedVox and its "VX;" is not answered yet. Only that answer may
  // turn VOX over: a repeated or unasked report is the K3's state, not an order.
  bool VoxAnswerPending = false;
  std::string LastModeCommand;  // e.g. "MD$3;" after the response "MD3"
};

// The split and resync handling of the VFO reports. `response` is the text T without ";".
class FrequencyReportHandler {
 public:
  virtual ~FrequencyReportHandler() = default;
  virtual void OnFrequencyA(std::string_view response) = 0;
  virtual void OnFrequencyB(std::string_view response) = 0;
};

// Asks the K3 for its VOX state; the answer turns VOX over once if it is not `wanted`.
// A failed write is ignored, as for every set-up command.
void AskForVox(LinkState& state, SerialPort& port, int wanted);

void OnCatReceived(CatChunk& chunk, LinkState& state, LinkView& view, SerialPort& port,
                   FrequencyReportHandler& reports);

}  // namespace orvalin
