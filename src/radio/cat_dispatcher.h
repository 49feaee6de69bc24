// OnCatReceived: recognises the K3's responses by prefix and acts on them.
//
// Every VFO and mode report, asked or not, updates what the program knows of the radio
// (LinkState). Commands in reply come only from the answer to a query of the program,
// received within the answer window after it (k3::kAnswerWindow): the VOX state after a
// set-up's "VX;" here, the split and resync answers in the FrequencyReportHandler. A
// refusal ("?;") is never read as data; it goes to the handler, which may be awaiting
// an answer.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "radio/cat_chunk.h"
#include "radio/cat_pacer.h"
#include "radio/link_state.h"
#include "views/link_view.h"

namespace orvalin {

// The split and resync handling of the K3's reports. `response` is the text T without
// ";", `received` when its last byte was read.
class FrequencyReportHandler {
 public:
  virtual ~FrequencyReportHandler() = default;
  virtual void OnFrequencyA(std::string_view response, UtcNow received) = 0;
  virtual void OnFrequencyB(std::string_view response, UtcNow received) = 0;
  // The mode report, after LinkState::LastModeCommand has taken it.
  virtual void OnMode(std::string_view response, UtcNow received) = 0;
  // The K3 refused a command, which one it does not say.
  virtual void OnRefusal(UtcNow received) = 0;
  // The split report "FTn", for a handler that reads split back; others ignore it.
  virtual void OnSplit(std::string_view /*response*/, UtcNow /*received*/) {}
};

// Asks the K3 for its VOX state through `pacer`; the answer turns VOX over once if it is
// not `wanted`. The answer is awaited from just before the query is written (read from
// `clock`, which must outlive the pacer's queue). A failed write is ignored, as for every
// set-up command; no answer leaves VOX as it is.
void AskForVox(LinkState& state, CatPacer& pacer, const Clock& clock, int wanted);

void OnCatReceived(CatChunk& chunk, LinkState& state, LinkView& view, CatPacer& pacer,
                   FrequencyReportHandler& reports);

}  // namespace orvalin
