#include "platform/qt/qt_event_loop.h"

#include <QMetaObject>
#include <QTimer>

namespace orvalin::qt {

class QtTimer final : public Timer {
 public:
  QtTimer(QtEventLoop& loop, std::function<void()> on_expiry, Qt::TimerType type)
      : loop_(loop), on_expiry_(std::move(on_expiry)) {
    timer_.setTimerType(type);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { on_expiry_(); });
    loop_.timers_.insert(this);
  }
  ~QtTimer() override { loop_.timers_.erase(this); }
  QtTimer(const QtTimer&) = delete;
  QtTimer& operator=(const QtTimer&) = delete;

  void Start(std::chrono::milliseconds period) override {
    if (loop_.context_)
      timer_.start(period);
  }
  void Stop() override { timer_.stop(); }
  bool Running() const override { return timer_.isActive(); }

 private:
  QtEventLoop& loop_;
  std::function<void()> on_expiry_;
  QTimer timer_;
};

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

std::unique_ptr<Timer> QtEventLoop::CreateTimer(std::function<void()> on_expiry) {
  return std::make_unique<QtTimer>(*this, std::move(on_expiry), Qt::CoarseTimer);
}

std::unique_ptr<Timer> QtEventLoop::CreatePreciseTimer(std::function<void()> on_expiry) {
  return std::make_unique<QtTimer>(*this, std::move(on_expiry), Qt::PreciseTimer);
}

void QtEventLoop::Quit() {
  for (QtTimer* timer : timers_)
    timer->Stop();
  std::unique_ptr<QObject> context;
  {
    std::lock_guard lock(mutex_);
    context = std::move(context_);
  }
  // Deleting the context deletes the events still queued to it, with their tasks.
  context.reset();
}

}  // namespace orvalin::qt
