// A manual event loop: posted tasks wait until RunPending(); timers fire when a test
// advances the fake time with Advance().
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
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
  void SetTimerHandler(std::function<void(int)> handler) override { handler_ = std::move(handler); }
  void SetTimer(int id, std::chrono::milliseconds period) override {
    timers_[id] = Timer{period, now_ + period};
  }
  void KillTimer(int id) override { timers_.erase(id); }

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
      int due_id = 0;
      auto due_at = end + std::chrono::milliseconds(1);
      for (const auto& [id, t] : timers_) {
        if (t.next <= end && t.next < due_at) {
          due_at = t.next;
          due_id = id;
        }
      }
      if (due_at > end)
        break;
      now_ = due_at;
      auto& t = timers_[due_id];
      t.next = now_ + t.period;
      if (handler_)
        handler_(due_id);
    }
    now_ = end;
  }

  // Tasks posted and not run yet (any thread).
  std::size_t Pending() {
    std::lock_guard lock(mutex_);
    return tasks_.size();
  }

  bool TimerRunning(int id) const { return timers_.count(id) != 0; }
  std::chrono::milliseconds Now() const { return now_; }

 private:
  struct Timer {
    std::chrono::milliseconds period;
    std::chrono::milliseconds next;
  };
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  std::function<void(int)> handler_;
  std::map<int, Timer> timers_;
  std::chrono::milliseconds now_{0};
};

}  // namespace orvalin::testing
