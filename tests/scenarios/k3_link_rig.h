// The radio link as the program runs it, against the simulated K3 on a pseudo-terminal:
// the port, the receive thread, the response queue, a manual user-interface loop, the
// pacer (whose gaps end only when a test moves the loop's time), and the dispatcher
// showing the link in the main window's controls.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/main_dialog_template.h"
#include "console/main_window_view.h"
#include "fakes/fake_controls.h"
#include "fakes/fake_event_loop.h"
#include "fakes/watched_serial_port.h"
#include "k3sim/k3_simulator.h"
#include "platform/posix/serial_port_posix.h"
#include "platform/posix/system_clock.h"
#include "radio/cat_dispatcher.h"
#include "radio/cat_pacer.h"
#include "radio/receive_loop.h"
#include "radio/response_queue.h"
#include "radio/send_cat.h"

namespace orvalin::testing {

// Generous: sanitizers on a loaded two-core machine.
inline constexpr std::chrono::seconds kPatience{10};

class RecordingReports : public FrequencyReportHandler {
 public:
  void OnFrequencyA(std::string_view response, UtcNow) override { a.emplace_back(response); }
  void OnFrequencyB(std::string_view response, UtcNow) override { b.emplace_back(response); }
  void OnMode(std::string_view, UtcNow) override {}
  void OnRefusal(UtcNow) override {}
  std::vector<std::string> a, b;
};

struct K3LinkRig {
  explicit K3LinkRig(k3sim::Options options = {}) : sim(std::move(options)) {}
  ~K3LinkRig() {
    receiver.Stop();
    port.Close();
  }

  // Starts the simulator, opens the port and starts the receive thread, whose chunks go
  // through the response queue and the user-interface loop to OnCatReceived.
  bool Start() {
    if (!sim.Start() || !port.Open(sim.SlavePath(), 38400))
      return false;
    controls.SetSliderRange(main_dialog::kSpeedSlider, 8, 50);
    receiver.Start(port, clock, [this](std::unique_ptr<CatChunk> chunk) {
      if (on_receive)
        on_receive(*chunk);
      if (!responses.TryPush(chunk))
        ++refused;
    });
    return true;
  }

  // Runs the user-interface loop until `count` more responses have been handled.
  bool HandleResponses(int count) {
    const int target = handled + count;
    return ui.RunUntil([&] { return handled >= target; }, kPatience);
  }

  k3sim::K3Simulator sim;
  posix::SerialPortPosix real_port;
  WatchedSerialPort port{real_port};
  posix::SystemClockPosix clock;
  FakeEventLoop ui;
  LinkState state;
  CatPacer pacer{port, ui, state};
  ResponseQueue responses{ui, [this](CatChunk& chunk) {
                            ++handled;
                            OnCatReceived(chunk, state, view, pacer, *report_handler);
                          }};
  ReceiveThread receiver;
  FakeControls controls;
  MainWindowView view{controls};
  RecordingReports reports;
  FrequencyReportHandler* report_handler = &reports;  // set before Start() to look closer
  int handled = 0;
  std::atomic<long> refused{0};  // responses the queue had no room for
  // Runs on the receive thread with each response before it is posted; set before Start().
  std::function<void(const CatChunk&)> on_receive;
};

}  // namespace orvalin::testing
