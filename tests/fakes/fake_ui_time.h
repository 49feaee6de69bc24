// Time on the user-interface thread in tests: a FakeEventLoop whose timers fire as the
// test moves time on, and a FakeClock that reads the same time, also inside a timer's
// handler.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include "fakes/fake_clock.h"
#include "fakes/fake_event_loop.h"

namespace orvalin::testing {

struct FakeUiTime {
  FakeUiTime() { clock.now = kStart; }

  // Every timer expiry goes to `handler`, with the clock at the expiry's time.
  void Route(std::function<void(int)> handler) {
    loop.SetTimerHandler([this, handler = std::move(handler)](int id) {
      Sync();
      handler(id);
    });
  }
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
