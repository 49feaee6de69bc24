// The EventLoop on Qt's: tasks are queued to a context object living on the
// user-interface thread, and each timer handle is a QTimer of its own. Quit() stops every
// timer and drops what is still queued.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "platform/event_loop.h"

namespace orvalin::qt {

class QtTimer;

class QtEventLoop final : public EventLoop {
 public:
  // On the user-interface thread, once the QApplication exists.
  QtEventLoop();
  ~QtEventLoop() override;
  QtEventLoop(const QtEventLoop&) = delete;
  QtEventLoop& operator=(const QtEventLoop&) = delete;

  void Post(std::function<void()> task) override;
  std::unique_ptr<Timer> CreateTimer(std::function<void()> on_expiry) override;
  // A Qt::PreciseTimer: the others are coarse, which Qt moves by up to 5 % of the period
  // (early too) to share wake-ups.
  std::unique_ptr<Timer> CreatePreciseTimer(std::function<void()> on_expiry) override;

  // User-interface thread. Stops every timer; tasks still queued and tasks posted from
  // now on are destroyed without running.
  void Quit();

 private:
  friend class QtTimer;

  std::mutex mutex_;                  // guards context_ against Post from other threads
  std::unique_ptr<QObject> context_;  // null once quit
  std::set<QtTimer*> timers_;         // alive; each leaves the set as it is destroyed
};

}  // namespace orvalin::qt
