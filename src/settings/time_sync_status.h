// The figures the time-sync worker keeps and the setup dialog shows, shared across
// threads: each call holds one lock for its own length only, and none waits on anything
// else. Every settings load starts them afresh from what it read.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "settings/settings.h"

namespace orvalin {

class TimeSyncStatus {
 public:
  // Everything at one moment, as the setup dialog shows it.
  struct Snapshot {
    std::string NTPServer;  // the pool server of the latest attempt
    std::string NTPAdjust;  // the latest correction, seconds with two decimals
    std::int32_t NTPSuccess = 0;
    std::int32_t NTPFailures = 0;
    std::int32_t NTPServerIndex = 0;  // the server the next attempt asks
    // When the worker last set the clock (UTC seconds, read just after); none in this run.
    std::optional<std::int64_t> LastSetUtc;
  };

  // At a settings load: the interval and the counts of `loaded`, and the first server of
  // the pool `server_base` next. NTPAdjust stays as it is.
  void Restart(const Settings& loaded, const std::string& server_base);
  // The minutes between cycles, as loaded or saved; the worker reads it once per cycle.
  void SetInterval(std::int32_t minutes);
  std::int32_t Interval() const;

  // The worker's records. StartAttempt names the server of the current index
  // ("<index>.<base>") and shows it as NTPServer. The counts wrap around as the stored
  // DWORD does; each returns the count now, for the store.
  std::string StartAttempt(const std::string& server_base);
  std::int32_t CountSuccess();
  // Also moves on to the next of `server_count` servers (at least 1).
  std::int32_t CountFailure(std::int32_t server_count);
  void RecordAdjust(std::string adjust);
  void RecordClockSet(std::int64_t utc_seconds);

  Snapshot Get() const;

 private:
  mutable std::mutex lock_;
  Snapshot figures_;
  std::int32_t interval_ = 0;
};

}  // namespace orvalin
