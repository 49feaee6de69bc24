#include "platform/win32/event_loop_win32.h"

namespace orvalin::win32 {
namespace {

constexpr UINT kRunTasks = WM_APP + 1;
constexpr wchar_t kClassName[] = L"OrvalinEventLoop";

}  // namespace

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

void EventLoopWin32::SetTimerHandler(std::function<void(int id)> handler) {
  timer_handler_ = std::move(handler);
}

void EventLoopWin32::SetTimer(int id, std::chrono::milliseconds period) {
  if (::SetTimer(window_, static_cast<UINT_PTR>(id), static_cast<UINT>(period.count()), nullptr))
    timers_.insert(id);
}

void EventLoopWin32::KillTimer(int id) {
  ::KillTimer(window_, static_cast<UINT_PTR>(id));
  timers_.erase(id);
}

void EventLoopWin32::Quit() {
  std::deque<std::function<void()>> dropped;
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
    dropped.swap(tasks_);
  }
  for (int id : timers_)
    ::KillTimer(window_, static_cast<UINT_PTR>(id));
  timers_.clear();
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
    if (loop->timer_handler_)
      loop->timer_handler_(static_cast<int>(w));
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace orvalin::win32
