// Repeat CQ: with the main window's "Repeat CQ" box ticked, CQ SSB or a CW message button
// does not call at once but at the start of each of the station's own transmit periods
// (audio/cq_period.h), until Stop, the box is unticked or the window closes. Each call is
// an ordinary one: CQ SSB keys, plays and unkeys with its own deadline (CqPlayer), a CW
// message is the K3's own. A CQ recording still playing when the own period ends is
// stopped then, so the transmitter is never keyed into the DX station's period. Between
// calls nothing is sent: Doppler Sync and the split buttons work as ever.
//
// User-interface thread only; the repeats run on a timer of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "audio/cq_period.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "settings/settings.h"

namespace orvalin {

class RepeatCq {
 public:
  // `call` makes one call; `end_of_period` is asked at each own period's end (the window
  // stops a CQ recording still playing). Read CqPeriodSeconds and CqSecondPeriod at Start.
  RepeatCq(EventLoop& loop, const Clock& clock, const Settings& settings,
           std::function<void()> end_of_period);

  // Calls with `call` from the next own period's start on, in place of any earlier call.
  // `call` may Stop the repeats.
  void Start(std::function<void()> call);
  // No more calls; a call already made runs its course (Stop's own handler ends it).
  void Stop();

  bool Active() const { return stage_ != Stage::kOff; }
  // When the next call is due, ms since 1970; meaningful while Active.
  std::int64_t NextCallMs() const { return next_call_ms_; }

 private:
  enum class Stage { kOff, kAwaitingStart, kAwaitingEnd };
  // The timer: a period starts or ends.
  void OnTimer();
  void ArmFor(std::int64_t at_ms, Stage stage);
  std::int64_t NowMs() const;

  std::unique_ptr<Timer> timer_;
  const Clock& clock_;
  const Settings& settings_;
  std::function<void()> end_of_period_;
  std::function<void()> call_;
  CqPeriod period_;
  Stage stage_ = Stage::kOff;
  std::int64_t next_call_ms_ = 0;
  std::int64_t due_ms_ = 0;
};

}  // namespace orvalin
