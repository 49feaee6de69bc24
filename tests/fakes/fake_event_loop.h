// A manual event loop: posted tasks wait until RunPending(); timers fire when a test
// advances the fake time with Advance(), in time order (equal times: the timer created
// first fires first).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/event_loop.h"

namespace orvalin::testing {

class FakeEventLoop : public EventLoop {
 public:
  void Post(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    posted_.notify_all();
  }
  std::unique_ptr<Timer> CreateTimer(std::function<void()> on_expiry) override {
    const std::uint64_t key = next_key_++;
    timers_[key] = TimerState{std::move(on_expiry)};
    return std::make_unique<FakeTimer>(*this, key);
  }

  // Runs before each timer's callback (a fake clock set to the expiry's time, say).
  void BeforeEachExpiry(std::function<void()> hook) { before_expiry_ = std::move(hook); }

  // Runs the tasks posted so far (and any they post); returns how many ran.
  int RunPending() {
    int ran = 0;
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex_);
        if (tasks_.empty())
          return ran;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
      ++ran;
    }
  }

  // For tasks posted by another thread (a receive thread on a pseudo-terminal): runs them
  // as they arrive until `done()` or until `timeout` of real time has passed.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      RunPending();
      if (done())
        return true;
      std::unique_lock lock(mutex_);
      if (!posted_.wait_until(lock, give_up, [&] { return !tasks_.empty(); }))
        return false;
    }
  }

  // Moves the fake time on, firing each timer that falls due (in time order).
  void Advance(std::chrono::milliseconds by) {
    const auto end = now_ + by;
    for (;;) {
      auto due = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.running && it->second.next <= end &&
            (due == timers_.end() || it->second.next < due->second.next))
          due = it;
      }
      if (due == timers_.end())
        break;
      now_ = due->second.next;
      due->second.next = now_ + due->second.period;
      // The callback may stop, restart or destroy its own timer.
      const std::function<void()> on_expiry = due->second.on_expiry;
      if (before_expiry_)
        before_expiry_();
      on_expiry();
    }
    now_ = end;
  }

  // Tasks posted and not run yet (any thread).
  std::size_t Pending() {
    std::lock_guard lock(mutex_);
    return tasks_.size();
  }

  // Timers started and not stopped, of every part.
  std::size_t RunningTimers() const {
    std::size_t running = 0;
    for (const auto& entry : timers_)
      running += entry.second.running ? 1 : 0;
    return running;
  }
  std::chrono::milliseconds Now() const { return now_; }

 private:
  struct TimerState {
    std::function<void()> on_expiry;
    bool running = false;
    std::chrono::milliseconds period{0};
    std::chrono::milliseconds next{0};
  };
  class FakeTimer final : public Timer {
   public:
    FakeTimer(FakeEventLoop& loop, std::uint64_t key) : loop_(loop), key_(key) {}
    ~FakeTimer() override { loop_.timers_.erase(key_); }
    FakeTimer(const FakeTimer&) = delete;
    FakeTimer& operator=(const FakeTimer&) = delete;
    void Start(std::chrono::milliseconds period) override {
      TimerState& state = loop_.timers_.at(key_);
      state.running = true;
      state.period = period;
      state.next = loop_.now_ + period;
    }
    void Stop() override { loop_.timers_.at(key_).running = false; }
    bool Running() const override { return loop_.timers_.at(key_).running; }

   private:
    FakeEventLoop& loop_;
    std::uint64_t key_;
  };

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  std::function<void()> before_expiry_;
  std::map<std::uint64_t, TimerState> timers_;  // by creation order
  std::uint64_t next_key_ = 0;
  std::chrono::milliseconds now_{0};
};

}  // namespace orvalin::testing
