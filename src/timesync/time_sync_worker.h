// The background worker that keeps the system clock right from an NTP pool.
//
// Two minutes after it starts, and then every NTPInterval minutes (at least one), it runs a
// cycle: up to NTPServerCount attempts, one per pool server in turn, ending at the first
// attempt in which the clock was set. A failed query or a refused clock setting counts in
// NTPFailures and moves on to the next server; every good query counts in NTPSuccess. The
// counters, NTPAdjust and LastNTPUpdate are written to the store one value at a time;
// store failures are not noticed. Nothing is shown to the operator.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "app/orvalin_app.h"
#include "platform/clock.h"
#include "platform/sleeper.h"
#include "timesync/sntp_packet.h"
#include "timesync/time_client.h"

namespace orvalin {

class TimeSyncWorker {
 public:
  // Takes the pool host name from `app` now; it is a constant of the settings load.
  TimeSyncWorker(COrvalinApp& app, TimeClient& client, const Clock& clock, Sleeper& sleeper);
  ~TimeSyncWorker();  // Stop()
  TimeSyncWorker(const TimeSyncWorker&) = delete;
  TimeSyncWorker& operator=(const TimeSyncWorker&) = delete;

  // Runs Run() on a thread of its own.
  void Start();
  // Wakes the worker from any pause and joins it. A query already in flight is finished
  // first (at most the client's time-out plus name resolution).
  void Stop();

  // The worker's loop; returns once the sleeper or Stop() ends it.
  void Run();

 private:
  bool PauseMinutes(int minutes);
  void RunCycle();
  // True when the clock was set.
  bool Attempt();
  void CountFailure(int server_count);

  COrvalinApp& app_;
  TimeClient& client_;
  const Clock& clock_;
  Sleeper& sleeper_;
  const std::string server_base_;
  SntpReply reply_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace orvalin
