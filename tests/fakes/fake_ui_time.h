// Time on the user-interface thread in tests: a FakeEventLoop whose timers fire as the
// test moves time on, and a FakeClock that reads the same time, also inside a timer's
// handler.
#pragma once

#include <chrono>

#include "fakes/fake_clock.h"
#include "fakes/fake_event_loop.h"

namespace orvalin::testing {

struct FakeUiTime {
  // Every timer's callback runs with the clock at its expiry's time.
  FakeUiTime() {
    clock.now = kStart;
    loop.BeforeEachExpiry([this] { Sync(); });
  }
  FakeUiTime(const FakeUiTime&) = delete;
  FakeUiTime& operator=(const FakeUiTime&) = delete;

  void Pass(std::chrono::milliseconds span) {
    loop.Advance(span);
    Sync();
  }
  UtcNow Now() const { return clock.now; }

  static constexpr UtcNow kStart{1797388800, 0};  // 2026-12-16T02:40:00Z
  FakeClock clock;
  FakeEventLoop loop;

 private:
  void Sync() {
    clock.now = kStart;
    clock.AdvanceMs(static_cast<long>(loop.Now().count()));
  }
};

}  // namespace orvalin::testing
