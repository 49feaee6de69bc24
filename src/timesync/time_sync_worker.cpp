#include "timesync/time_sync_worker.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace orvalin {

namespace {

constexpr std::uint16_t kNtpPort = 123;
constexpr std::chrono::milliseconds kMinute{60000};
// The first cycle waits for the machine (and its network) to settle after start-up.
constexpr int kStartDelayMinutes = 2;

// "%d-%d-%d at %d:%d": day, month, year, hour, minute, without leading zeros.
std::string FormatLastUpdate(const LocalDateTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%d-%d-%d at %d:%d", t.day, t.month, t.year, t.hour, t.minute);
  return text;
}

// "%2.2f" with '.' whatever the process locale: the store's texts are locale-free.
std::string FormatAdjust(double seconds) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 2);
  return std::string(text, result.ptr);
}

std::string ServerName(std::int32_t index, const std::string& base) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%1.1d.", static_cast<int>(index));
  return prefix + base;
}

}  // namespace

TimeSyncWorker::TimeSyncWorker(COrvalinApp& app, TimeClient& client, const Clock& clock,
                               Sleeper& sleeper)
    : app_(app),
      client_(client),
      clock_(clock),
      sleeper_(sleeper),
      server_base_(app.NTPServerBase) {}

TimeSyncWorker::~TimeSyncWorker() {
  Stop();
}

void TimeSyncWorker::Start() {
  if (thread_.joinable())
    return;
  thread_ = std::thread([this] { Run(); });
}

void TimeSyncWorker::Stop() {
  stopping_ = true;
  sleeper_.Stop();
  if (thread_.joinable())
    thread_.join();
}

// There is no socket library to start on POSIX, so the worker goes straight to its
// start-up wait.
void TimeSyncWorker::Run() {
  if (!PauseMinutes(kStartDelayMinutes))
    return;
  while (!stopping_) {
    // Read once per cycle: a new interval applies from the next cycle. Below 1 would mean
    // back-to-back cycles (0) or none ever again (negative), so it counts as 1.
    const int interval = std::max(1, static_cast<int>(app_.NTPInterval));
    RunCycle();
    if (!PauseMinutes(interval))
      return;
  }
}

bool TimeSyncWorker::PauseMinutes(int minutes) {
  for (int i = 0; i < minutes; ++i) {
    if (stopping_ || !sleeper_.SleepFor(kMinute))
      return false;
  }
  return !stopping_;
}

void TimeSyncWorker::RunCycle() {
  // At least one server, so the index always has somewhere to go.
  const int server_count = std::max(1, static_cast<int>(app_.NTPServerCount));
  for (int attempts = 0; attempts < server_count && !stopping_; ++attempts) {
    if (Attempt())
      return;
    CountFailure(server_count);
  }
}

bool TimeSyncWorker::Attempt() {
  const std::string server = ServerName(app_.NTPServerIndex, server_base_);
  app_.SetNTPServer(server);
  if (!client_.Query(server, reply_, kNtpPort))
    return false;

  app_.WriteIntSetting("NTPSuccess", ++app_.NTPSuccess);
  const NtpStamp corrected = NtpStamp::Now(clock_).AddSeconds(reply_.ClockOffset);
  if (!client_.SetSystemClock(corrected))
    return false;

  // The local time is read after the setting, so it is already the corrected one.
  app_.WriteTextSetting("LastNTPUpdate", FormatLastUpdate(clock_.NowLocal()));
  const std::string adjust = FormatAdjust(reply_.ClockOffset);
  app_.SetNTPAdjust(adjust);
  app_.WriteTextSetting("NTPAdjust", adjust);
  return true;
}

void TimeSyncWorker::CountFailure(int server_count) {
  app_.WriteIntSetting("NTPFailures", ++app_.NTPFailures);
  app_.NTPServerIndex = (app_.NTPServerIndex + 1) % server_count;
}

}  // namespace orvalin
