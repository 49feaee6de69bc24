// The clock's part of the status line: reads ClockHealth at start and every
// kClockWatchPeriod (its own timer), with the program's own time-sync worker's
// latest setting, and shows ClockHealthText. A change between a healthy clock and one
// that needs attention also goes to standard error, once per change. Reading only: the
// clock is never set here. User-interface thread only.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "platform/clock.h"
#include "platform/clock_health.h"
#include "platform/event_loop.h"
#include "views/status_view.h"
#include "settings/time_sync_status.h"

namespace orvalin {

inline constexpr std::chrono::seconds kClockWatchPeriod{30};

class ClockWatch {
 public:
  // Every reference must outlive the watch.
  ClockWatch(const ClockHealth& health, const TimeSyncStatus& own, const Clock& clock,
             EventLoop& loop, StatusView& status);
  ClockWatch(const ClockWatch&) = delete;
  ClockWatch& operator=(const ClockWatch&) = delete;
  ~ClockWatch() { Stop(); }

  // Shows the clock now and starts the timer. `own_worker_running`: NTPSyncOn at start.
  void Start(bool own_worker_running);
  void Stop();

 private:
  void Show();

  const ClockHealth& health_;
  const TimeSyncStatus& own_;
  const Clock& clock_;
  std::unique_ptr<Timer> timer_;
  StatusView& status_;
  bool own_running_ = false;
  std::optional<bool> needed_attention_;  // as last printed
};

}  // namespace orvalin
