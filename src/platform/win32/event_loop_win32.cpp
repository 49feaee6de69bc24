#include "platform/win32/event_loop_win32.h"

namespace orvalin::win32 {
namespace {

constexpr UINT kRunTasks = WM_APP + 1;
constexpr wchar_t kClassName[] = L"OrvalinEventLoop";

}  // namespace

class TimerWin32 final : public Timer {
 public:
  TimerWin32(EventLoopWin32& loop, std::function<void()> on_expiry)
      : loop_(loop), on_expiry_(std::move(on_expiry)), id_(loop.next_timer_id_++) {
    loop_.timers_[id_] = this;
  }
  ~TimerWin32() override {
    Stop();
    loop_.timers_.erase(id_);
  }
  TimerWin32(const TimerWin32&) = delete;
  TimerWin32& operator=(const TimerWin32&) = delete;

  void Start(std::chrono::milliseconds period) override {
    if (loop_.quit_)
      return;
    running_ = ::SetTimer(loop_.window_, id_, static_cast<UINT>(period.count()), nullptr) != 0;
  }
  void Stop() override {
    if (running_)
      ::KillTimer(loop_.window_, id_);
    running_ = false;
  }
  bool Running() const override { return running_; }
  void Fire() { on_expiry_(); }

 private:
  EventLoopWin32& loop_;
  std::function<void()> on_expiry_;
  UINT_PTR id_;
  bool running_ = false;
};

EventLoopWin32::EventLoopWin32() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClassName;
  RegisterClassExW(&window_class);  // a second loop finds it registered
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            window_class.hInstance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

EventLoopWin32::~EventLoopWin32() {
  Quit();
  DestroyWindow(window_);
}

void EventLoopWin32::Post(std::function<void()> task) {
  const std::lock_guard lock(mutex_);
  if (quit_)
    return;
  tasks_.push_back(std::move(task));
  if (!message_pending_)
    message_pending_ = PostMessageW(window_, kRunTasks, 0, 0) != 0;
}

void EventLoopWin32::RunTasks() {
  std::deque<std::function<void()>> batch;
  {
    const std::lock_guard lock(mutex_);
    message_pending_ = false;
    batch.swap(tasks_);
  }
  for (auto& task : batch) {
    {
      const std::lock_guard lock(mutex_);
      if (quit_)
        return;
    }
    task();
  }
}

std::unique_ptr<Timer> EventLoopWin32::CreateTimer(std::function<void()> on_expiry) {
  return std::make_unique<TimerWin32>(*this, std::move(on_expiry));
}

void EventLoopWin32::Quit() {
  std::deque<std::function<void()>> dropped;
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
    dropped.swap(tasks_);
  }
  for (auto& [id, timer] : timers_)
    timer->Stop();
}

void EventLoopWin32::ServePending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

LRESULT CALLBACK EventLoopWin32::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* loop = reinterpret_cast<EventLoopWin32*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (loop != nullptr && message == kRunTasks) {
    loop->RunTasks();
    return 0;
  }
  if (loop != nullptr && message == WM_TIMER) {
    // KillTimer leaves an expiry already queued: a timer since stopped or destroyed skips it.
    if (const auto it = loop->timers_.find(w); it != loop->timers_.end() && it->second->Running())
      it->second->Fire();
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace orvalin::win32
