// However the main window is closed (close box, Escape, Enter off a push button, SIGTERM,
// SIGINT, SIGHUP), the shutdown runs: the receive thread is joined before the port
// closes, the trace file is let go, and the program's run returns.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QTest>

#include "audio/wav_builder.h"
#include "console/main_dialog_template.h"
#include "main_window_rig.h"
#include "platform/posix/file_system_posix.h"
#include "window_operations.h"

namespace orvalin::testing {
namespace {

struct Closing {
  const char* name;
  std::function<void(qt::QtDialog&)> close;
};

void Signal(int number) {
  kill(getpid(), number);
}

const Closing kClosings[] = {
    {"close box", [](qt::QtDialog& w) { w.close(); }},
    {"Escape", [](qt::QtDialog& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    {"Enter off a push button", [](qt::QtDialog& w) { QTest::keyClick(&w, Qt::Key_Return); }},
    {"SIGTERM", [](qt::QtDialog&) { Signal(SIGTERM); }},
    {"SIGINT", [](qt::QtDialog&) { Signal(SIGINT); }},
    {"SIGHUP", [](qt::QtDialog&) { Signal(SIGHUP); }},
};

TEST(ShutdownByCloseOrSignal, JoinsTheReaderThenClosesThePortAndTheTraceFile) {
  for (const Closing& closing : kClosings) {
    SCOPED_TRACE(closing.name);
    MainWindowRig rig;
    ASSERT_TRUE(rig.sim.Start());
    const qt::SignalShutdown shutdown_on_signals;
    ASSERT_TRUE(shutdown_on_signals.Installed());
    bool closed_by_itself = false;

    rig.Run([&](qt::QtDialog& window) {
      ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(main_dialog::kCw); })) << "link up";
      // CW set-up: its VOX query is answered while the window closes.
      static_cast<QAbstractButton*>(window.Control(main_dialog::kCw))->click();
      closing.close(window);
      closed_by_itself = WaitFor([&] { return !window.isVisible(); });
    });

    EXPECT_TRUE(closed_by_itself);
    EXPECT_TRUE(rig.port.closed.load());
    EXPECT_FALSE(rig.port.closed_during_read.load());
    EXPECT_FALSE(rig.port.read_after_close.load());
    EXPECT_GT(rig.port.reads.load(), 0);
    EXPECT_EQ(rig.trace.close_count, 1);
  }
}

// The first of the stop sequence's commands the K3 received after the last "TX;", from the
// simulator's log ("<time> <command>; ...").
std::string FirstAfterKeying(const std::filesystem::path& log) {
  std::ifstream in(log);
  std::vector<std::string> commands;
  for (std::string line; std::getline(in, line);) {
    const std::size_t space = line.find(' ');
    const std::size_t end = line.find(';', space);
    if (space != std::string::npos && end != std::string::npos)
      commands.push_back(line.substr(space + 1, end - space));
  }
  const auto keyed = std::find(commands.rbegin(), commands.rend(), "TX;");
  if (keyed == commands.rend())
    return "";
  for (auto it = keyed.base(); it != commands.end(); ++it) {
    if (*it == "RX;" || *it == "MN053;")
      return *it;
  }
  return "";
}

// A stop signal during a CQ: "RX;" goes out first, and the run is over within a second.
TEST(ShutdownByCloseOrSignal, DuringACqUnkeysFirstAndEndsWithinASecond) {
  TempDir folder;
  const auto saved_dir = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const Bytes wav = PcmWav({}, Pattern(160000, 5));  // ten seconds
  std::ofstream("CQ.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    k3sim::Options options;
    options.log_path = (folder.path() / "k3.log").string();
    MainWindowRig rig(options);
    ASSERT_TRUE(rig.sim.Start());
    const qt::SignalShutdown shutdown_on_signals;
    posix::FileSystemPosix files;
    rig.file_system = &files;
    rig.sound.devices = {{"default", "plays until stopped"}};
    rig.store.values["AudioDevice"] = {ValueType::kDword, {}, 0u};
    std::chrono::steady_clock::time_point signalled;
    bool keyed = false;
    rig.Run([&](qt::QtDialog& window) {
      ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(main_dialog::kSsb); })) << "link up";
      Click(window, main_dialog::kSsb);  // SSB
      ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(main_dialog::kCqSsb); }));
      Click(window, main_dialog::kCqSsb);  // CQ SSB
      keyed = WaitFor([&] { return rig.sim.Snapshot().transmitting; });
      signalled = std::chrono::steady_clock::now();
      Signal(number);
      WaitFor([&] { return !window.isVisible(); });
    });
    const auto took = std::chrono::steady_clock::now() - signalled;
    EXPECT_TRUE(keyed);
    // The simulator reads what the program wrote before it ended in its own time.
    EXPECT_TRUE(WaitFor([&] { return !rig.sim.Snapshot().transmitting; }));
    rig.sim.Stop();
    EXPECT_EQ(FirstAfterKeying(options.log_path), "RX;");
    EXPECT_LT(took, std::chrono::seconds(1))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  }
  std::filesystem::current_path(saved_dir);
}

}  // namespace
}  // namespace orvalin::testing
