// The EventLoop on the Win32 message queue of the user-interface thread: a message-only
// window receives the posted tasks (one message per batch) and the window timers by id.
// Every modal dialog's message loop serves it too, since it dispatches every message of
// the thread. Quit() stops the timers and drops what is queued and what is posted later.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>
#include <set>

#include "platform/event_loop.h"

namespace orvalin::win32 {

class EventLoopWin32 final : public EventLoop {
 public:
  // On the user-interface thread.
  EventLoopWin32();
  ~EventLoopWin32() override;
  EventLoopWin32(const EventLoopWin32&) = delete;
  EventLoopWin32& operator=(const EventLoopWin32&) = delete;

  void Post(std::function<void()> task) override;
  void SetTimerHandler(std::function<void(int id)> handler) override;
  void SetTimer(int id, std::chrono::milliseconds period) override;
  void KillTimer(int id) override;
  void Quit();

  // Serves the thread's messages until none is waiting (for tests without a dialog).
  static void ServePending();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  void RunTasks();

  HWND window_ = nullptr;
  std::function<void(int)> timer_handler_;
  std::set<int> timers_;  // started and not killed
  std::mutex mutex_;      // guards what follows
  std::deque<std::function<void()>> tasks_;
  bool message_pending_ = false;
  bool quit_ = false;
};

}  // namespace orvalin::win32
