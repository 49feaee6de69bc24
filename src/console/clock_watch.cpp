#include "console/clock_watch.h"

#include <cstdio>

#include "timesync/clock_health_text.h"

namespace orvalin {

ClockWatch::ClockWatch(const ClockHealth& health, const TimeSyncStatus& own, const Clock& clock,
                       EventLoop& loop, StatusView& status)
    : health_(health),
      own_(own),
      clock_(clock),
      timer_(loop.CreateTimer([this] { Show(); })),
      status_(status) {}

void ClockWatch::Start(bool own_worker_running) {
  own_running_ = own_worker_running;
  Show();
  timer_->Start(kClockWatchPeriod);
}

void ClockWatch::Stop() {
  timer_->Stop();
}

void ClockWatch::Show() {
  const ClockHealthReading reading = health_.Read();
  const OwnTimeSync own{own_running_, own_.Get().LastSetUtc};
  const std::string text = ClockHealthText(reading, own, clock_.NowUtc().seconds);
  status_.SetStatus(kClockStatusPart, text);
  const bool attention = ClockNeedsAttention(reading);
  if (needed_attention_ != attention) {
    needed_attention_ = attention;
    std::fprintf(stderr, "orvalin: %s\n", text.c_str());
  }
}

}  // namespace orvalin
