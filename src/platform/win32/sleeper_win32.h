// A Sleeper on a manual-reset event: Stop() wakes every sleeper at once, for good.
#pragma once

#include <windows.h>

#include "platform/sleeper.h"

namespace orvalin::win32 {

class SleeperWin32 : public Sleeper {
 public:
  SleeperWin32() : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~SleeperWin32() override { CloseHandle(stop_); }
  SleeperWin32(const SleeperWin32&) = delete;
  SleeperWin32& operator=(const SleeperWin32&) = delete;

  bool SleepFor(std::chrono::milliseconds duration) override {
    const DWORD ms = duration.count() <= 0 ? 0 : static_cast<DWORD>(duration.count());
    return WaitForSingleObject(stop_, ms) != WAIT_OBJECT_0;
  }
  void Stop() override { SetEvent(stop_); }

 private:
  HANDLE stop_;
};

}  // namespace orvalin::win32
