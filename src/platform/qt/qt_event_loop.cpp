#include "platform/qt/qt_event_loop.h"

#include <QMetaObject>

namespace orvalin::qt {

QtEventLoop::QtEventLoop() : context_(std::make_unique<QObject>()) {}

QtEventLoop::~QtEventLoop() {
  Quit();
}

void QtEventLoop::Post(std::function<void()> task) {
  std::unique_lock lock(mutex_);
  if (!context_)
    return;
  QMetaObject::invokeMethod(
      context_.get(), [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

void QtEventLoop::SetTimerHandler(std::function<void(int id)> handler) {
  handler_ = std::move(handler);
}

void QtEventLoop::SetTimer(int id, std::chrono::milliseconds period) {
  if (!context_)
    return;
  auto& timer = timers_[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, context_.get(), [this, id] {
      if (handler_)
        handler_(id);
    });
  }
  timer->start(period);
}

void QtEventLoop::KillTimer(int id) {
  if (const auto it = timers_.find(id); it != timers_.end())
    it->second->stop();
}

void QtEventLoop::Quit() {
  timers_.clear();
  std::unique_ptr<QObject> context;
  {
    std::lock_guard lock(mutex_);
    context = std::move(context_);
  }
  // Deleting the context deletes the events still queued to it, with their tasks.
  context.reset();
}

}  // namespace orvalin::qt
