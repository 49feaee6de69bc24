// However the main window is closed (close box, Escape, Enter off a push button, SIGTERM,
// SIGINT, SIGHUP), the shutdown runs: the receive thread is joined before the port
// closes, the trace file is let go, and the program's run returns.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QTest>

#include "main_window_rig.h"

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
      ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(1023); })) << "link up";
      // CW set-up: its VOX query is answered while the window closes.
      static_cast<QAbstractButton*>(window.Control(1023))->click();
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

}  // namespace
}  // namespace orvalin::testing
