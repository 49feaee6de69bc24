// The EventLoop on Qt's: tasks are queued to a context object living on the
// user-interface thread, timers are QTimers by id. Quit() drops what is still queued.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/event_loop.h"

namespace orvalin::qt {

class QtEventLoop final : public EventLoop {
 public:
  // On the user-interface thread, once the QApplication exists.
  QtEventLoop();
  ~QtEventLoop() override;
  QtEventLoop(const QtEventLoop&) = delete;
  QtEventLoop& operator=(const QtEventLoop&) = delete;

  void Post(std::function<void()> task) override;
  void SetTimerHandler(std::function<void(int id)> handler) override;
  void SetTimer(int id, std::chrono::milliseconds period) override;
  void KillTimer(int id) override;

  // User-interface thread. Stops every timer; tasks still queued and tasks posted from
  // now on are destroyed without running.
  void Quit();

 private:
  std::mutex mutex_;                  // guards context_ against Post from other threads
  std::unique_ptr<QObject> context_;  // null once quit
  std::map<int, std::unique_ptr<QTimer>> timers_;
  std::function<void(int)> handler_;
};

}  // namespace orvalin::qt
