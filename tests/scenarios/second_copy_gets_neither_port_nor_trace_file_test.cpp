// A second copy of the program started while the first runs gets neither the trace file
// nor the port, leaves the first one's trace file as it is, and runs without a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "audio/temp_dir.h"
#include "console/main_dialog_template.h"
#include "console/orvalin_dlg.h"
#include "fakes/fake_clock_setter.h"
#include "fakes/fake_controls.h"
#include "fakes/fake_dialog_runner.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_message_box.h"
#include "fakes/fake_settings_store.h"
#include "fakes/fake_sleeper.h"
#include "fakes/fake_sound_output.h"
#include "fakes/fake_time_client.h"
#include "fakes/fake_udp_sockets.h"
#include "k3sim/k3_simulator.h"
#include "platform/posix/flock_trace_file.h"
#include "platform/posix/port_locator_posix.h"
#include "platform/posix/serial_port_posix.h"
#include "platform/posix/system_clock.h"

namespace orvalin::testing {
namespace {

// One running copy of the program's main window, on the real port and trace file.
struct Copy {
  explicit Copy(const std::filesystem::path& settings_folder) : ports(settings_folder.string()) {
    store.key_exists = true;
    dialog.OnInitDialog(controls);
  }
  ~Copy() { dialog.OnDestroy(); }

  FakeSettingsStore store;
  COrvalinApp app{store};
  FakeEventLoop loop;
  posix::SystemClockPosix clock;
  posix::SerialPortPosix port;
  posix::PortLocatorPosix ports;
  posix::FlockTraceFile trace;
  FakeDialogRunner runner;
  FakeSoundOutput sound;
  FakeFileSystem files;
  FakeMessageBox messages;
  NoUdpSockets sockets;  // unused: the window is given the time client below
  FakeClockSetter clock_setter;
  NoTimeServer time_client;
  FakeSleeper sleeper;
  FakeControls controls;
  COrvalinDlg dialog{app,
                     OrvalinPlatform{store, loop, runner, clock, port, ports, trace, sound, files,
                                     messages, sockets, clock_setter, sleeper},
                     time_client};
};

std::string Contents(const char* name) {
  std::ifstream in(name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class InWorkingDirectory : public ::testing::Test {
 protected:
  InWorkingDirectory() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(work.path());
  }
  ~InWorkingDirectory() override { std::filesystem::current_path(previous_); }

  TempDir work;  // working directory and settings folder both

 private:
  std::filesystem::path previous_;
};

using SecondCopy = InWorkingDirectory;

TEST_F(SecondCopy, GetsNeitherThePortNorTheTraceFile) {
  std::ofstream("TraceFile.txt") << "left from an earlier run\n";
  k3sim::Options options;
  options.link_path = (work.path() / "Com1").string();
  k3sim::K3Simulator sim(options);
  ASSERT_TRUE(sim.Ok());

  auto first = std::make_unique<Copy>(work.path());
  EXPECT_EQ(Contents("TraceFile.txt"), "") << "emptied at start";
  EXPECT_TRUE(first->trace.IsOpen());
  EXPECT_TRUE(first->port.IsOpen());
  EXPECT_TRUE(first->dialog.Link().SpeedPolling.Pending());
  // Something in the first copy's file, to see that the second copy leaves it alone.
  std::ofstream("TraceFile.txt", std::ios::app) << "first copy's\n";

  {
    Copy second(work.path());
    EXPECT_FALSE(second.trace.IsOpen());
    EXPECT_FALSE(second.port.IsOpen());
    EXPECT_FALSE(second.dialog.Link().SpeedPolling.Pending()) << "no link, no polling";
    EXPECT_EQ(second.controls.title, "Q7ZRV - Orvalin   23 cm");
    for (int id : {main_dialog::kCwMessage1, main_dialog::kStop, main_dialog::kCqSsb,
                   main_dialog::kSplitTx, main_dialog::kSpeedSlider, main_dialog::kCw,
                   main_dialog::kSsb, main_dialog::kWsjt, main_dialog::kDopplerSync}) {
      EXPECT_FALSE(second.controls.IsEnabled(id)) << id;
    }
    EXPECT_EQ(Contents("TraceFile.txt"), "first copy's\n");
  }
  EXPECT_TRUE(first->port.IsOpen()) << "the second copy's shutdown does not touch it";

  first.reset();
  Copy third(work.path());
  EXPECT_TRUE(third.trace.IsOpen());
  EXPECT_TRUE(third.port.IsOpen());
  EXPECT_EQ(Contents("TraceFile.txt"), "");
}

}  // namespace
}  // namespace orvalin::testing
