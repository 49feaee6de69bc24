// The user-interface thread's event loop: tasks posted from any thread, and window
// timers by identifier. Implemented on Qt (platform/qt) and by a manual loop in tests.
#pragma once

#include <chrono>
#include <functional>

namespace orvalin {

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // Thread-safe. The task runs later on the user-interface thread, in posting order.
  // After the loop has quit, posted tasks are dropped (destroyed without running).
  virtual void Post(std::function<void()> task) = 0;

  // User-interface thread only. One handler receives every timer expiry, with the id.
  virtual void SetTimerHandler(std::function<void(int id)> handler) = 0;
  // (Re)starts timer `id` with the given period; it fires until killed.
  virtual void SetTimer(int id, std::chrono::milliseconds period) = 0;
  virtual void KillTimer(int id) = 0;
};

}  // namespace orvalin
