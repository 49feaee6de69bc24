// Split TX, Split RX, Reset and Resync RX. Receive is VFO A, transmit VFO B; a signal sent on
// x is heard on x + D, with D the separation of the Doppler mode (CurrentDoppler less
// CurrentTransmitDoppler: the echo's shift in the own echo and constant-on-Moon modes, the
// DX station's signal's in the DX mode, the whole round trip in full Doppler to DX, nothing
// in none) cut toward zero to whole hertz.
//
// Each of Split TX, Split RX and Resync RX is one operation: a query, one command built
// from its answer, and a read-back of the VFO that command set.
//   Split TX   asks "MD;FA;"; from the mode and VFO A = f: split, VFO B on f - D with the
//              reported mode ("SWT13;SWH13;FT1;FB...;MD$n;").
//   Split RX   asks "MD;FA;"; the same with VFO A on f + D ("SWT13;SWH13;FT1;FA...;MD$n;").
//   Resync RX  asks "FB;"; VFO A on the echo of VFO B = f: "FA<f + D>;".
// Only the answer acts: the mode report, then the VFO report, received in that order
// within the answer window (k3::kAnswerWindow) after the query went out, once. Every other
// report (auto-information, the operator tuning, the K3 reporting the program's own
// changes, a report earlier than the query or later than the window) only updates what
// the program knows of the radio, and never draws a command.
//
// Unless FINE is on, the K3 ignores the 1-Hz digit of a VFO set, so the set VFO is read
// back: up to k3::kIgnoredHertz off, the rest is stepped out one hertz at a time ("UP0;" /
// "DN0;" for VFO A, "UPB0;" / "DNB0;" for VFO B) and the VFO read back once more. A VFO is
// called set only when a read-back says so. While an operation sets VFO A, Doppler Sync
// holds its steps (DopplerState::StepsHeld), so that the read-back sees the set alone; the
// same for VFO B's steps (TransmitStepsHeld) while one sets VFO B.
//
// Split TX and Split RX then read the split back ("FT;"), and Reset, which sends
// "RT0;XT0;FT0;", reads it back too: the K3 refuses a split with VFO B on another band,
// and some radios ignore "FT1;" altogether, so split is called on (or off) only when "FT"
// says so.
//
// Outcomes, each written to the CAT trace as a note and handed to the status line
// (Outcome() gives the last): set; not taken (the read-back differs by more than the
// ignored digit can, the steps did not bring it there, or the split reads otherwise than
// set); no answer within the window (with the refusals, "?;", the K3 sent meanwhile); no
// command (the shift is not a finite 32-bit number of hertz, or the frequency falls
// outside what eleven digits carry); abandoned (Reset or another press). A mode command
// too long for the split command is left off it.
//
// Everything on the user-interface thread. Commands go through the CatPacer; its own
// answer timer ends an operation whose answer did not come.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "radio/awaited_answer.h"
#include "radio/cat_dispatcher.h"
#include "radio/cat_pacer.h"
#include "radio/cat_trace.h"
#include "radio/link_state.h"
#include "tracking/doppler_state.h"

namespace orvalin {

enum class SplitOutcome {
  kNone,       // no operation has ended yet
  kSet,        // the read-back showed the VFO where the operation put it
  kNotTaken,   // the read-back showed it elsewhere
  kNoAnswer,   // an answer did not come within the window
  kNoCommand,  // the answer gave nothing to send
  kAbandoned,  // Reset or another press came first
};

class SplitResync : public FrequencyReportHandler {
 public:
  // All are the main window's and must outlive this object.
  SplitResync(DopplerState& doppler, const LinkState& link, CatPacer& pacer, EventLoop& loop,
              const Clock& clock, CatTrace& trace);

  void OnSplitTx();   // "Split TX"; also re-bases AppliedDoppler
  void OnSplitRx();   // "Split RX"
  void OnReset();     // "Reset": ends any operation; RIT, XIT off, transmit on VFO A, read back
  void OnResyncRx();  // "Resync RX"
  // At window close: no answer is awaited any more, and nothing is said of it.
  void Shutdown() { answer_timer_->Stop(); }
  // Where each outcome is said ("Split TX: VFO B set to 1296047541 Hz; split on"): the
  // status line. Nothing is said before it is set.
  void ReportTo(std::function<void(const std::string&)> report) { report_ = std::move(report); }

  void OnFrequencyA(std::string_view response, UtcNow received) override;
  void OnFrequencyB(std::string_view response, UtcNow received) override;
  void OnMode(std::string_view response, UtcNow received) override;
  void OnRefusal(UtcNow received) override;
  void OnSplit(std::string_view response, UtcNow received) override;

  bool Busy() const { return stage_ != Stage::kIdle; }
  SplitOutcome Outcome() const { return outcome_; }

  // What an operation does, as data (split_resync.cpp).
  enum class Vfo { kA, kB };
  struct Operation;

 private:
  enum class Stage {
    kIdle,
    kAwaitingMode,      // Split TX/RX: the mode report answers first
    kAwaitingReport,    // the VFO report the query asked for
    kAwaitingReadBack,  // the set VFO, read back after the set
    kAwaitingConfirm,   // the set VFO, read back after the 1-Hz steps
    kAwaitingSplit,     // the split report, read back after the VFO is set (or Reset)
  };

  // The answer timer: the answer awaited did not come in time.
  void OnTimer();
  void Begin(const Operation& operation);
  void OnVfoReport(Vfo vfo, std::string_view response, UtcNow received);
  void Act(std::int64_t reported_hz);
  void Correct(std::int64_t read_hz);
  void Confirm(std::int64_t read_hz);
  // The VFO is set: the split is read back when the operation sets it, else it is done.
  void VfoSet(const std::string& words);
  // Sends `commands` and awaits the next answer from just before they go out.
  void SendAndAwait(const std::string& commands, Stage next);
  void Finish(SplitOutcome outcome, const std::string& words);

  DopplerState& doppler_;
  const LinkState& link_;
  CatPacer& pacer_;
  std::unique_ptr<Timer> answer_timer_;
  const Clock& clock_;
  CatTrace& trace_;

  const Operation* operation_ = nullptr;  // while not idle
  Stage stage_ = Stage::kIdle;
  AwaitedAnswer answer_;
  std::uint64_t generation_ = 0;  // tells a stale pacer callback from the current one
  std::int64_t target_hz_ = 0;    // where the set VFO should end
  std::int64_t last_read_hz_ = -1;
  int refusals_ = 0;  // "?;" while the current answer was awaited
  SplitOutcome outcome_ = SplitOutcome::kNone;
  std::string set_words_;  // what was set, said again once the split reads back
  std::function<void(const std::string&)> report_;
};

}  // namespace orvalin
