// The user-interface thread's event loop: tasks posted from any thread, and timers that
// belong to the part that creates them. Implemented on Qt (platform/qt), on the Win32
// message queue (platform/win32) and by a manual loop in tests.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace orvalin {

// One timer of the user-interface thread, owned by the part that schedules it: its
// expiries run that part's callback and nothing else. User-interface thread only.
class Timer {
 public:
  // A timer destroyed never fires again, even if an expiry was already due.
  virtual ~Timer() = default;
  // (Re)starts the timer: the callback runs every `period` until Stop. A start from the
  // callback itself counts from that moment.
  virtual void Start(std::chrono::milliseconds period) = 0;
  virtual void Stop() = 0;
  virtual bool Running() const = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // Thread-safe. The task runs later on the user-interface thread, in posting order.
  // After the loop has quit, posted tasks are dropped (destroyed without running).
  virtual void Post(std::function<void()> task) = 0;

  // User-interface thread only. A stopped timer that runs `on_expiry` on this thread; the
  // loop must outlive it. Once the loop has quit, no timer fires and Start does nothing.
  virtual std::unique_ptr<Timer> CreateTimer(std::function<void()> on_expiry) = 0;
  // The same for a timer due on the millisecond (Doppler Sync's steps between ticks). The
  // others may be moved a little to share wake-ups; where the loop cannot do better than
  // that, an ordinary timer.
  virtual std::unique_ptr<Timer> CreatePreciseTimer(std::function<void()> on_expiry) {
    return CreateTimer(std::move(on_expiry));
  }
};

}  // namespace orvalin
