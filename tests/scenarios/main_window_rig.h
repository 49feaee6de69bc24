// The program as main() runs it, on Qt offscreen, against the simulated K3: InitInstance
// with the Qt runner, event loop and signal handling, the POSIX port found through a Com1
// link in a settings folder, settings in memory, no sound device.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <atomic>
#include <functional>
#include <string>
#include <utility>

#include "app/init_instance.h"
#include "audio/temp_dir.h"
#include "fakes/fake_clock_setter.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_message_box.h"
#include "fakes/fake_settings_store.h"
#include "fakes/fake_sleeper.h"
#include "fakes/fake_sound_output.h"
#include "fakes/fake_trace_file.h"
#include "fakes/watched_serial_port.h"
#include "k3sim/k3_simulator.h"
#include "platform/posix/port_locator_posix.h"
#include "platform/posix/serial_port_posix.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/udp_socket_posix.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_dialog_runner.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/signal_shutdown.h"
#include "qt/test_application.h"

namespace orvalin::testing {

// Generous: sanitizers on a loaded two-core machine.
inline constexpr int kPatienceMs = 20000;

// Serves Qt events until `done` or the patience runs out.
inline bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < kPatienceMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return done();
}

// The port as the program uses it, counting the speed polls written.
class PollCountingPort : public WatchedSerialPort {
 public:
  using WatchedSerialPort::WatchedSerialPort;
  bool Write(std::string_view bytes, std::chrono::milliseconds deadline) override {
    if (bytes == "KS;")
      ++speed_polls;
    return WatchedSerialPort::Write(bytes, deadline);
  }
  std::atomic<int> speed_polls{0};
};

// The Qt event loop, counting the ticks it hands to the window.
class TickCountingLoop : public EventLoop {
 public:
  void Post(std::function<void()> task) override { loop.Post(std::move(task)); }
  std::unique_ptr<Timer> CreateTimer(std::function<void()> on_expiry) override {
    return loop.CreateTimer([this, on_expiry = std::move(on_expiry)] {
      ++ticks;
      on_expiry();
    });
  }

  qt::QtEventLoop loop;
  int ticks = 0;
};

inline std::string TextOf(qt::QtDialog& window, int id) {
  return window.GetText(id);
}

struct MainWindowRig {
  // `guardian`: the orvalin-port-guardian the port starts, as main's does; empty, none.
  explicit MainWindowRig(k3sim::Options options = {}, std::string guardian = {})
      : sim(WithLink(std::move(options), folder)), real_port(std::move(guardian)) {
    store.key_exists = true;
  }

  // Runs the program until its window closes; `act` runs once the window shows. Whatever
  // `act` leaves, the window is closed after it, so a failed check cannot hang the test.
  // A dialog opened over the window goes to `inner_dialog` once it shows, and is closed
  // after it likewise.
  void Run(const std::function<void(qt::QtDialog&)>& act) {
    bool main_shown = false;
    runner.SetBeforeShow([&](QDialog& shown) {
      auto* window = static_cast<qt::QtDialog*>(&shown);
      if (std::exchange(main_shown, true)) {
        QTimer::singleShot(0, window, [this, window] {
          if (inner_dialog)
            inner_dialog(*window);
          if (window->isVisible())
            window->close();
        });
        return;
      }
      QTimer::singleShot(0, window, [window, &act] {
        act(*window);
        if (window->isVisible())
          window->close();
      });
    });
    InitInstance(OrvalinPlatform{*settings_store, ticking, runner, *moon_clock, port, ports, trace,
                                 *sound_output, *file_system, messages, sockets, clock_setter,
                                 sleeper});
    ticking.loop.Quit();
  }

  static k3sim::Options WithLink(k3sim::Options options, const TempDir& folder) {
    options.link_path = (folder.path() / "Com1").string();
    return options;
  }

  QApplication& application = TestApplication();
  TempDir folder;  // the settings folder, where the Com1 link lives
  k3sim::K3Simulator sim;
  posix::SerialPortPosix real_port;
  PollCountingPort port{real_port};
  posix::PortLocatorPosix ports{folder.path().string()};
  FakeSettingsStore store;
  TickCountingLoop ticking;
  qt::QtDialogRunner runner;
  posix::SystemClockPosix clock;
  FakeTraceFile trace;
  FakeSoundOutput sound;
  FakeFileSystem files;
  FakeMessageBox messages;
  posix::UdpSocketFactoryPosix sockets;  // unused: time synchronisation is off
  FakeClockSetter clock_setter;
  FakeSleeper sleeper;

  // Real or fixed in place of the above, for a test that needs them.
  SettingsStore* settings_store = &store;
  const Clock* moon_clock = &clock;
  SoundOutput* sound_output = &sound;
  FileSystem* file_system = &files;
  std::function<void(qt::QtDialog&)> inner_dialog;
};

}  // namespace orvalin::testing
