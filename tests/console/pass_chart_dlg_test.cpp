// The pass chart window: drawn from the settings at opening, again for each span chosen, each
// chart computed on the astronomy worker and drawn when it comes back.
#include "console/pass_chart_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_astronomy_worker.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_controls.h"
#include "fakes/fake_doppler_view.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_serial_port.h"
#include "moon/utc_calendar.h"

namespace orvalin {
namespace {

namespace pc = pass_chart_dialog;

struct ChartBench {
  ChartBench() {
    settings.Frequency = 1296e6;
    settings.Latitudine = 45.4625;
    settings.Longitudine = 8.0;
    settings.DxGrid = "FN20";
    settings.DopplerMode = 1;
    clock.now = UtcNow{SecondsFromUtc({2026, 12, 14, 12, 0, 30}), 0};
  }
  // The drawing's title, or its first text.
  std::string Title() const {
    const auto it = controls.drawings.find(pc::kChart);
    if (it == controls.drawings.end() || it->second.texts.empty())
      return "";
    for (const DrawText& t : it->second.texts) {
      if (t.text.rfind("Moon from", 0) == 0)
        return t.text;
    }
    return "";
  }
  bool HasText(const std::string& text) const {
    for (const DrawText& t : controls.drawings.at(pc::kChart).texts) {
      if (t.text == text)
        return true;
    }
    return false;
  }

  Settings settings;
  testing::FakeClock clock;
  DopplerState state;
  LinkState link;
  bool sync_on = false;
  testing::FakeEventLoop loop;
  testing::FakeDopplerView view;
  testing::FakeSerialPort port;
  testing::FakeAstronomyWorker worker;
  DopplerTracker tracker{state, link, settings, sync_on, clock, loop, view, port, worker};
  testing::FakeControls controls;
  int stops = 0;
  PassChartDlg dialog{tracker, settings, clock, [this] { ++stops; }};
};

TEST(PassChartDlg, DrawsTheNextDayAndRedrawsForAnotherSpan) {
  ChartBench b;
  b.worker.hold = true;
  EXPECT_TRUE(b.dialog.OnInitDialog(b.controls));
  EXPECT_EQ(b.Title(), "") << "nothing drawn before the worker answers";
  b.worker.RunHeld();
  b.loop.RunPending();
  EXPECT_EQ(b.controls.GetListCount(pc::kSpan), 4);
  EXPECT_EQ(b.controls.GetListSelection(pc::kSpan), 1);
  EXPECT_EQ(b.Title(), "Moon from 45.46N 8.00E and FN20, 2026-12-14 12:00 UTC + 24 h");
  EXPECT_TRUE(b.HasText("Doppler, DX station's signal, 1296 MHz (Hz)"));
  EXPECT_TRUE(b.HasText("now"));
  EXPECT_TRUE(b.HasText("both see the Moon"));

  b.controls.SelectListEntry(pc::kSpan, 3);
  b.dialog.OnControlEvent(pc::kSpan, ControlEvent::kSelChange);
  b.worker.RunHeld();
  EXPECT_EQ(b.Title(), "Moon from 45.46N 8.00E and FN20, 2026-12-14 12:00 UTC + 24 h")
      << "the last chart stays until the new one comes back";
  b.loop.RunPending();
  EXPECT_EQ(b.Title(), "Moon from 45.46N 8.00E and FN20, 2026-12-14 12:00 UTC + 168 h");

  b.dialog.OnCancel();
  EXPECT_EQ(b.controls.end_result, kIdCancel);
}

// The main window's Stop is out of reach while the chart is open: the chart's own is usable
// while the window's has work, and does what it does.
TEST(PassChartDlg, ItsStopFollowsTheMainWindowsAndEndsTheKeying) {
  ChartBench b;
  b.dialog.ShowStop(true);  // Repeat CQ armed as it opens
  b.dialog.OnInitDialog(b.controls);
  EXPECT_TRUE(b.controls.IsEnabled(pc::kStop));
  b.dialog.OnControlEvent(pc::kStop, ControlEvent::kClicked);
  EXPECT_EQ(b.stops, 1);
  b.dialog.ShowStop(false);
  EXPECT_FALSE(b.controls.IsEnabled(pc::kStop));
  b.dialog.OnControlEvent(pc::kStop, ControlEvent::kClicked);
  EXPECT_EQ(b.stops, 1) << "nothing to stop";
  b.dialog.ShowStop(true);  // a client keys while it is open
  EXPECT_TRUE(b.controls.IsEnabled(pc::kStop));
}

// A chart that comes back after the window has closed is dropped.
TEST(PassChartDlg, AChartAfterTheWindowIsGoneIsDropped) {
  ChartBench b;
  b.worker.hold = true;
  {
    testing::FakeControls controls;
    PassChartDlg dialog{b.tracker, b.settings, b.clock};
    dialog.OnInitDialog(controls);
    dialog.OnDestroy();
  }
  EXPECT_EQ(b.worker.RunHeld(), 1);
  EXPECT_EQ(b.loop.RunPending(), 1);
}

// It opens at the main window's size, as far as its screen has room for it.
TEST(PassChartDlg, OpensAtTheMainWindowsSizeWithinTheScreen) {
  ChartBench b;
  PassChartDlg at_200{b.tracker, b.settings, b.clock, {}, 200};
  b.controls.window_at_100 = {640, 400};
  b.controls.screen_room = {1920, 1040};
  at_200.OnInitDialog(b.controls);
  EXPECT_EQ(b.controls.scale, 200);

  testing::FakeControls small_screen;
  small_screen.window_at_100 = {640, 400};
  small_screen.screen_room = {1366, 728};
  PassChartDlg at_300{b.tracker, b.settings, b.clock, {}, 300};
  at_300.OnInitDialog(small_screen);
  EXPECT_EQ(small_screen.scale, 175);
}

TEST(PassChartDlg, WithoutADxLocatorOnlyThisStation) {
  ChartBench b;
  b.settings.DxGrid = "not one";
  b.settings.DopplerMode = 0;
  b.dialog.OnInitDialog(b.controls);
  b.loop.RunPending();
  EXPECT_EQ(b.Title(), "Moon from 45.46N 8.00E, 2026-12-14 12:00 UTC + 24 h");
  EXPECT_TRUE(b.HasText("Doppler, own echo, 1296 MHz (Hz)"));
  EXPECT_FALSE(b.HasText("both see the Moon"));
}

}  // namespace
}  // namespace orvalin
