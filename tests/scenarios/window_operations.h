// What the scenarios on the real window do at its buttons and at the simulated K3: click,
// know the shift the window computes, wait until the link has gone quiet, and play a K3
// that reports the program's own changes.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "console/main_dialog_template.h"
#include "fakes/fake_astronomy_worker.h"
#include "fakes/fake_doppler_view.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_serial_port.h"
#include "k3sim/k3_simulator.h"
#include "main_window_rig.h"
#include "settings/orvalin_app.h"
#include "tracking/doppler_state.h"
#include "tracking/doppler_tick.h"

namespace orvalin::testing {

// The Moon's time for the window: fixed, moved by the test, read by the program's threads
// (the receive thread stamps every response with it).
class MoonTime : public Clock {
 public:
  explicit MoonTime(std::int64_t seconds) : seconds_(seconds) {}
  UtcNow NowUtc() const override { return {seconds_.load(), 0}; }
  LocalDateTime NowLocal() const override { return {2016, 12, 10, 14, 0, 0}; }
  void Advance(std::int64_t seconds) { seconds_ += seconds; }

 private:
  std::atomic<std::int64_t> seconds_;
};

inline void Click(qt::QtDialog& window, int id) {
  auto* button = qobject_cast<QAbstractButton*>(window.Control(id));
  ASSERT_NE(button, nullptr) << id;
  ASSERT_TRUE(button->isEnabled()) << id;
  button->click();
}

// The shift cut to whole hertz, as the window's tick computes it from the same settings
// at the same time.
// The status line whole (GetText reads at most 255 characters).
inline std::string StatusOf(qt::QtDialog& window) {
  return qobject_cast<QLabel*>(window.Control(main_dialog::kStatusLine))->text().toStdString();
}

inline int WholeShift(SettingsStore& store, const Clock& clock) {
  COrvalinApp app(store);
  app.LoadSettings();
  DopplerState doppler;
  LinkState link;
  FakeEventLoop loop;
  FakeDopplerView view;
  FakeSerialPort port;
  FakeAstronomyWorker worker;
  DopplerTracker tracker(doppler, link, app.settings, app.runtime.DopplerSyncOn, clock, loop, view,
                         port, worker);
  tracker.OnTimer();
  return static_cast<int>(std::trunc(doppler.CurrentDoppler));
}

// Serves Qt events for `span`.
inline void ServeFor(std::chrono::milliseconds span) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < span.count())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Serves Qt events until the K3 has taken no command for `quiet` (longer than any gap
// the program leaves, and than its answer window), or the patience runs out.
inline bool WaitQuiet(const k3sim::K3Simulator& sim, std::chrono::milliseconds quiet) {
  QElapsedTimer waited, still;
  waited.start();
  still.start();
  std::int64_t seen = sim.Snapshot().commands;
  while (waited.elapsed() < kPatienceMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const std::int64_t now = sim.Snapshot().commands;
    if (now != seen) {
      seen = now;
      still.restart();
    } else if (still.elapsed() >= quiet.count()) {
      return true;
    }
  }
  return false;
}

// A K3 whose auto-information also reports the changes the computer makes: every change
// of VFO A or B is sent as an "FA"/"FB" report, as soon as it is seen (within a
// millisecond or two). Knob turns are reported too, a second time.
class OwnChangeReporter {
 public:
  explicit OwnChangeReporter(k3sim::K3Simulator& sim) : sim_(sim) {
    thread_ = std::thread([this] {
      k3sim::K3State last = sim_.Snapshot();
      while (!stop_.load()) {
        const k3sim::K3State now = sim_.Snapshot();
        if (now.vfo_a_hz != last.vfo_a_hz)
          Report('A', now.vfo_a_hz);
        if (now.vfo_b_hz != last.vfo_b_hz)
          Report('B', now.vfo_b_hz);
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~OwnChangeReporter() {
    stop_ = true;
    thread_.join();
  }
  std::atomic<int> reports{0};

 private:
  void Report(char vfo, std::int64_t hz) {
    char text[32];
    std::snprintf(text, sizeof text, "F%c%011lld;", vfo, static_cast<long long>(hz));
    if (sim_.Inject(text))
      ++reports;
  }
  k3sim::K3Simulator& sim_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace orvalin::testing
