// The background worker that keeps the system clock right from an NTP pool.
//
// Two minutes after it starts, and then every interval of the status (NTPInterval minutes,
// at least one), it runs a cycle: up to server_count attempts, one per pool server in turn,
// ending at the first attempt in which the clock was set. A failed query, a step it may
// not take, or a refused clock setting counts in NTPFailures and moves on to the next
// server; every good query counts in NTPSuccess. A step of more than kStepLimitSeconds
// (step_limit.h) is taken only once a second server of the same cycle, at another address,
// measured the same offset within kAgreementSeconds; with one server it is never taken.
// The counters, NTPAdjust and NTPServer go to the status (time_sync_status.h); the
// counters, NTPAdjust and LastNTPUpdate are written to the store one value at a time;
// store failures are not noticed. Nothing is shown to the operator.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/sleeper.h"
#include "settings/time_sync_status.h"
#include "timesync/time_client.h"

namespace orvalin {

// The NTP pool the worker asks in turn.
struct NtpPool {
  std::string base;               // servers "0.<base>" to "<server_count - 1>.<base>"
  std::int32_t server_count = 0;  // below 1 counts as 1
};

class TimeSyncWorker {
 public:
  // How long Stop() waits for the thread: every wait of the worker is woken by the stop,
  // so it ends within milliseconds unless a call that cannot be woken (a hung disk under
  // the settings file) holds it.
  static constexpr std::chrono::milliseconds kStopWait{2000};

  // `store` takes the worker's figures as the settings keep them.
  TimeSyncWorker(TimeSyncStatus& status, NtpPool pool, SettingsStore& store, TimeClient& client,
                 const Clock& clock, Sleeper& sleeper);
  ~TimeSyncWorker();  // Stop()
  TimeSyncWorker(const TimeSyncWorker&) = delete;
  TimeSyncWorker& operator=(const TimeSyncWorker&) = delete;

  // Runs Run() on a thread of its own.
  void Start();
  // Stops the sleeper and the client (for good: a query under way ends at once, name
  // resolution included), then waits at most kStopWait for the thread; never longer.
  // True when it has ended (or never ran). False when it is still in a call after
  // kStopWait: it is then left to finish by itself (detached) on its own state, sets no
  // clock and ends at its next step; the status, store, client, clock and sleeper it was
  // given must outlive that call.
  bool Stop();

  // The worker's loop; returns once the sleeper or Stop() ends it.
  void Run();

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared with the thread, so it may outlive this object
  std::thread thread_;
  bool left_running_ = false;
};

}  // namespace orvalin
