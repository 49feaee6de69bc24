// The EventLoop on the Win32 message queue of the user-interface thread: a message-only
// window receives the posted tasks (one message per batch) and the window timers by id.
// Every modal dialog's message loop serves it too, since it dispatches every message of
// the thread. Quit() stops the timers and drops what is queued and what is posted later.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/event_loop.h"

namespace orvalin::win32 {

class TimerWin32;

class EventLoopWin32 final : public EventLoop {
 public:
  // On the user-interface thread.
  EventLoopWin32();
  ~EventLoopWin32() override;
  EventLoopWin32(const EventLoopWin32&) = delete;
  EventLoopWin32& operator=(const EventLoopWin32&) = delete;

  void Post(std::function<void()> task) override;
  std::unique_ptr<Timer> CreateTimer(std::function<void()> on_expiry) override;
  void Quit();

  // Serves the thread's messages until none is waiting (for tests without a dialog).
  static void ServePending();

 private:
  friend class TimerWin32;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  void RunTasks();

  HWND window_ = nullptr;
  std::map<UINT_PTR, TimerWin32*> timers_;  // alive, by window-timer id
  UINT_PTR next_timer_id_ = 1;
  std::mutex mutex_;  // guards what follows
  std::deque<std::function<void()>> tasks_;
  bool message_pending_ = false;
  bool quit_ = false;
};

}  // namespace orvalin::win32
