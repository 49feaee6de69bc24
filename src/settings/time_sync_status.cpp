#include "settings/time_sync_status.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace orvalin {
namespace {

std::string ServerName(std::int32_t index, const std::string& base) {
  return std::to_string(index) + "." + base;
}

// Past the largest count comes the smallest, as the DWORD it is stored in wraps.
std::int32_t Incremented(std::int32_t count) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
}

}  // namespace

void TimeSyncStatus::Restart(const Settings& loaded, const std::string& server_base) {
  std::lock_guard hold(lock_);
  interval_ = loaded.NTPInterval;
  figures_.NTPSuccess = loaded.NTPSuccess;
  figures_.NTPFailures = loaded.NTPFailures;
  figures_.NTPServerIndex = 0;
  figures_.NTPServer = ServerName(0, server_base);
}

void TimeSyncStatus::SetInterval(std::int32_t minutes) {
  std::lock_guard hold(lock_);
  interval_ = minutes;
}

std::int32_t TimeSyncStatus::Interval() const {
  std::lock_guard hold(lock_);
  return interval_;
}

std::string TimeSyncStatus::StartAttempt(const std::string& server_base) {
  std::lock_guard hold(lock_);
  figures_.NTPServer = ServerName(figures_.NTPServerIndex, server_base);
  return figures_.NTPServer;
}

std::int32_t TimeSyncStatus::CountSuccess() {
  std::lock_guard hold(lock_);
  figures_.NTPSuccess = Incremented(figures_.NTPSuccess);
  return figures_.NTPSuccess;
}

std::int32_t TimeSyncStatus::CountFailure(std::int32_t server_count) {
  std::lock_guard hold(lock_);
  figures_.NTPFailures = Incremented(figures_.NTPFailures);
  figures_.NTPServerIndex = (figures_.NTPServerIndex + 1) % std::max(1, server_count);
  return figures_.NTPFailures;
}

void TimeSyncStatus::RecordAdjust(std::string adjust) {
  std::lock_guard hold(lock_);
  figures_.NTPAdjust = std::move(adjust);
}

void TimeSyncStatus::RecordClockSet(std::int64_t utc_seconds) {
  std::lock_guard hold(lock_);
  figures_.LastSetUtc = utc_seconds;
}

TimeSyncStatus::Snapshot TimeSyncStatus::Get() const {
  std::lock_guard hold(lock_);
  return figures_;
}

}  // namespace orvalin
