// The background worker that keeps the system clock right from an NTP pool.
//
// Two minutes after it starts, and then every NTPInterval minutes (at least one), it runs a
// cycle: up to NTPServerCount attempts, one per pool server in turn, ending at the first
// attempt in which the clock was set. A failed query, a step it may not take, or a refused
// clock setting counts in NTPFailures and moves on to the next server; every good query
// counts in NTPSuccess. A step of more than kStepLimitSeconds (step_limit.h) is taken only
// once a second server of the same cycle, at another address, measured the same offset
// within kAgreementSeconds; with one server it is never taken. The counters, NTPAdjust and
// LastNTPUpdate are written to the store one value at a time; store failures are not
// noticed. Nothing is shown to the operator.
#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "platform/sleeper.h"
#include "settings/orvalin_app.h"
#include "timesync/time_client.h"

namespace orvalin {

class TimeSyncWorker {
 public:
  // How long Stop() waits for the thread: every wait of the worker is woken by the stop,
  // so it ends within milliseconds unless a call that cannot be woken (a hung disk under
  // the settings file) holds it.
  static constexpr std::chrono::milliseconds kStopWait{2000};

  // Takes the pool host name from `app` now; it is a constant of the settings load.
  TimeSyncWorker(COrvalinApp& app, TimeClient& client, const Clock& clock, Sleeper& sleeper);
  ~TimeSyncWorker();  // Stop()
  TimeSyncWorker(const TimeSyncWorker&) = delete;
  TimeSyncWorker& operator=(const TimeSyncWorker&) = delete;

  // Runs Run() on a thread of its own.
  void Start();
  // Stops the sleeper and the client (for good: a query under way ends at once, name
  // resolution included), then waits at most kStopWait for the thread; never longer.
  // True when it has ended (or never ran). False when it is still in a call after
  // kStopWait: it is then left to finish by itself (detached) on its own state, sets no
  // clock and ends at its next step; the app, client, clock and sleeper it was given must
  // outlive that call.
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
