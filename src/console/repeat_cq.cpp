#include "console/repeat_cq.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace orvalin {

RepeatCq::RepeatCq(EventLoop& loop, const Clock& clock, const Settings& settings,
                   std::function<void()> end_of_period)
    : timer_(loop.CreateTimer([this] { OnTimer(); })),
      clock_(clock),
      settings_(settings),
      end_of_period_(std::move(end_of_period)) {}

std::int64_t RepeatCq::NowMs() const {
  const UtcNow now = clock_.NowUtc();
  return now.seconds * 1000 + now.milliseconds;
}

void RepeatCq::Start(std::function<void()> call) {
  call_ = std::move(call);
  period_ = CqPeriodOf(settings_);
  next_call_ms_ = NextOwnPeriodStartMs(NowMs(), period_);
  ArmFor(next_call_ms_, Stage::kAwaitingStart);
}

void RepeatCq::Stop() {
  stage_ = Stage::kOff;
  call_ = nullptr;
  timer_->Stop();
}

void RepeatCq::ArmFor(std::int64_t at_ms, Stage stage) {
  stage_ = stage;
  due_ms_ = at_ms;
  // At least a millisecond: a timer of 0 would fire at once, before the period starts.
  timer_->Start(std::chrono::milliseconds(std::max<std::int64_t>(1, at_ms - NowMs())));
}

void RepeatCq::OnTimer() {
  timer_->Stop();
  const std::int64_t now = NowMs();
  // The event loop's timers may run a little early or late against the clock: early is
  // waited out, so a call never starts before its period.
  if (now < due_ms_) {
    ArmFor(due_ms_, stage_);
    return;
  }
  const std::int64_t length = std::int64_t{period_.seconds} * 1000;
  switch (stage_) {
    case Stage::kOff:
      return;
    case Stage::kAwaitingStart: {
      // A start missed by more than a period (the machine slept) is not made up late. The
      // call may Stop the repeats (a CQ that could not start): it runs on a copy.
      const std::int64_t end = due_ms_ + length;
      if (now < end && call_) {
        const std::function<void()> call = call_;
        call();
      }
      if (stage_ == Stage::kAwaitingStart)
        ArmFor(end, Stage::kAwaitingEnd);
      return;
    }
    case Stage::kAwaitingEnd:
      end_of_period_();
      next_call_ms_ = NextOwnPeriodStartMs(now, period_);
      ArmFor(next_call_ms_, Stage::kAwaitingStart);
      return;
  }
}

}  // namespace orvalin
