#include "timesync/time_sync_worker.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "timesync/step_limit.h"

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

}  // namespace

// Everything the thread works on. The loop looks at `stopping` after every call that may
// take long, before it goes on to the next step.
struct TimeSyncWorker::State {
  State(TimeSyncStatus& t, NtpPool p, SettingsStore& d, TimeClient& c, const Clock& k, Sleeper& s)
      : status(t), pool(std::move(p)), store(d), client(c), clock(k), sleeper(s) {}

  void Run();
  bool PauseMinutes(int minutes);
  void RunCycle();
  // True when the clock was set. `unconfirmed` is a large offset of this cycle that still
  // waits for a second server.
  bool Attempt(std::optional<OffsetMeasurement>& unconfirmed);
  void CountFailure(int server_count);
  void MarkEnded();

  TimeSyncStatus& status;
  const NtpPool pool;
  SettingsStore& store;
  TimeClient& client;
  const Clock& clock;
  Sleeper& sleeper;
  SntpReply reply;
  std::atomic<bool> stopping{false};
  std::mutex ended_mutex;
  std::condition_variable ended_signal;
  bool ended = false;
};

TimeSyncWorker::TimeSyncWorker(TimeSyncStatus& status, NtpPool pool, SettingsStore& store,
                               TimeClient& client, const Clock& clock, Sleeper& sleeper)
    : state_(std::make_shared<State>(status, std::move(pool), store, client, clock, sleeper)) {}

TimeSyncWorker::~TimeSyncWorker() {
  Stop();
}

void TimeSyncWorker::Start() {
  if (thread_.joinable() || left_running_)
    return;
  thread_ = std::thread([state = state_] {
    state->Run();
    state->MarkEnded();
  });
}

bool TimeSyncWorker::Stop() {
  state_->stopping = true;
  state_->sleeper.Stop();
  state_->client.Stop();
  if (!thread_.joinable())
    return !left_running_;
  bool ended = false;
  {
    std::unique_lock lock(state_->ended_mutex);
    ended = state_->ended_signal.wait_for(lock, kStopWait, [this] { return state_->ended; });
  }
  if (ended) {
    thread_.join();
  } else {
    thread_.detach();
    left_running_ = true;
  }
  return ended;
}

void TimeSyncWorker::Run() {
  state_->Run();
}

void TimeSyncWorker::State::MarkEnded() {
  {
    std::lock_guard lock(ended_mutex);
    ended = true;
  }
  ended_signal.notify_all();
}

// There is no socket library to start on POSIX, so the worker goes straight to its
// start-up wait.
void TimeSyncWorker::State::Run() {
  if (!PauseMinutes(kStartDelayMinutes))
    return;
  while (!stopping) {
    // Read once per cycle: a new interval applies from the next cycle. Below 1 would mean
    // back-to-back cycles (0) or none ever again (negative), so it counts as 1.
    const int interval = std::max(1, static_cast<int>(status.Interval()));
    RunCycle();
    if (!PauseMinutes(interval))
      return;
  }
}

bool TimeSyncWorker::State::PauseMinutes(int minutes) {
  for (int i = 0; i < minutes; ++i) {
    if (stopping || !sleeper.SleepFor(kMinute))
      return false;
  }
  return !stopping;
}

void TimeSyncWorker::State::RunCycle() {
  // At least one server, so the index always has somewhere to go.
  const int server_count = std::max(1, static_cast<int>(pool.server_count));
  std::optional<OffsetMeasurement> unconfirmed;
  for (int attempts = 0; attempts < server_count && !stopping; ++attempts) {
    if (Attempt(unconfirmed))
      return;
    // A query cut short by the stop is no failure of the server.
    if (stopping)
      return;
    CountFailure(server_count);
  }
}

bool TimeSyncWorker::State::Attempt(std::optional<OffsetMeasurement>& unconfirmed) {
  const std::string server = status.StartAttempt(pool.base);
  if (!client.Query(server, reply, kNtpPort) || stopping)
    return false;

  (void)store.WriteDword("NTPSuccess", static_cast<std::uint32_t>(status.CountSuccess()));
  const OffsetMeasurement latest{reply.ServerAddress, reply.ClockOffset};
  if (!MayStep(latest, unconfirmed)) {
    unconfirmed = latest;
    return false;
  }
  // The write above may have been slow: a stop that came meanwhile sets no clock.
  if (stopping)
    return false;
  const NtpStamp corrected = NtpStamp::Now(clock).AddSeconds(reply.ClockOffset);
  if (!client.SetSystemClock(corrected))
    return false;

  // The local time is read after the setting, so it is already the corrected one.
  (void)store.WriteText("LastNTPUpdate", FormatLastUpdate(clock.NowLocal()));
  const std::string adjust = FormatAdjust(reply.ClockOffset);
  status.RecordAdjust(adjust);
  status.RecordClockSet(clock.NowUtc().seconds);
  (void)store.WriteText("NTPAdjust", adjust);
  return true;
}

void TimeSyncWorker::State::CountFailure(int server_count) {
  (void)store.WriteDword("NTPFailures",
                         static_cast<std::uint32_t>(status.CountFailure(server_count)));
}

}  // namespace orvalin
