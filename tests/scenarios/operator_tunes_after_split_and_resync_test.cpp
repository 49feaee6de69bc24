// After Split RX, Split TX and Resync RX, clicked through the real window (Qt offscreen),
// the operator tunes VFO A and VFO B in steps on a K3 in auto-information (AI2: every knob
// turn sends an "FA"/"FB" report). The program sends nothing in reply (no VFO, split or
// switch command: the K3 takes no command at all meanwhile), and the K3 ends exactly where
// the operator left it. The same with a K3 that also reports the program's own changes:
// no loop. The Moon's time is fixed, so the shift is known.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "console/main_dialog_template.h"
#include "main_window_rig.h"
#include "moon/utc_calendar.h"
#include "window_operations.h"

namespace orvalin::testing {
namespace {

using std::chrono::milliseconds;

constexpr std::int64_t kVfoA = 1'296'050'000;
constexpr int kCw = main_dialog::kCw;
constexpr int kSplitTx = main_dialog::kSplitTx;
constexpr int kSplitRx = main_dialog::kSplitRx;
constexpr int kResyncRx = main_dialog::kResyncRx;

// Longer than the program's answer window and every gap it leaves the K3.
constexpr milliseconds kQuiet{1200};

struct TuneCase {
  const char* name;
  bool own_changes_reported;
};

class OperatorTunesAfterSplitAndResync : public ::testing::TestWithParam<TuneCase> {};

TEST_P(OperatorTunesAfterSplitAndResync, ProgramSendsNothingAndTheK3StaysWhereTurned) {
  k3sim::Options options;
  options.initial.vfo_a_hz = kVfoA;
  options.initial.vfo_b_hz = kVfoA;
  options.initial.ai_mode = 2;
  MainWindowRig rig(options);
  ASSERT_TRUE(rig.sim.Start());
  MoonTime moon_time(SecondsFromUtc({2016, 12, 10, 13, 0, 0}));
  rig.moon_clock = &moon_time;
  std::optional<OwnChangeReporter> reporter;
  if (GetParam().own_changes_reported)
    reporter.emplace(rig.sim);
  const auto k3 = [&] { return rig.sim.Snapshot(); };

  rig.Run([&](qt::QtDialog& window) {
    ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(kCw); })) << "the link comes up";
    Click(window, kCw);  // the split buttons come with a mode
    ASSERT_TRUE(WaitQuiet(rig.sim, kQuiet));
    const int w = WholeShift(rig.store, moon_time);
    ASSERT_NE(w, 0);

    const struct {
      const char* name;
      int button;
      // Where the operation puts the VFO it sets, from the K3 before the click.
      std::int64_t (*target)(const k3sim::K3State&, int w);
      bool sets_vfo_a;
    } operations[] = {
        {"Split RX", kSplitRx, [](const k3sim::K3State& k, int w) { return k.vfo_a_hz + w; }, true},
        {"Split TX", kSplitTx, [](const k3sim::K3State& k, int w) { return k.vfo_a_hz - w; },
         false},
        {"Resync RX", kResyncRx, [](const k3sim::K3State& k, int w) { return k.vfo_b_hz + w; },
         true},
    };
    for (const auto& op : operations) {
      SCOPED_TRACE(op.name);
      const std::int64_t target = op.target(k3(), w);
      Click(window, op.button);
      ASSERT_TRUE(WaitQuiet(rig.sim, kQuiet));
      const k3sim::K3State set = k3();
      EXPECT_EQ(op.sets_vfo_a ? set.vfo_a_hz : set.vfo_b_hz, target);

      // The operator tunes: ten turns of each knob, 20 ms apart.
      for (int turn = 0; turn < 10; ++turn) {
        ASSERT_TRUE(rig.sim.TurnVfoA(+20));
        ASSERT_TRUE(rig.sim.TurnVfoB(-30));
        ServeFor(milliseconds(20));
      }
      ServeFor(kQuiet);
      const k3sim::K3State tuned = k3();
      EXPECT_EQ(tuned.commands, set.commands) << "last command: " << tuned.last_command;
      EXPECT_EQ(tuned.vfo_a_hz, set.vfo_a_hz + 200);
      EXPECT_EQ(tuned.vfo_b_hz, set.vfo_b_hz - 300);
      EXPECT_EQ(tuned.split, set.split);
      EXPECT_EQ(tuned.switches, set.switches);
    }
    EXPECT_TRUE(k3().split);
    EXPECT_EQ(k3().unknown, 0);
  });
  if (reporter)
    RecordProperty("own_change_reports", std::to_string(reporter->reports.load()));
}

INSTANTIATE_TEST_SUITE_P(Cases, OperatorTunesAfterSplitAndResync,
                         ::testing::Values(TuneCase{"KnobReports", false},
                                           TuneCase{"KnobAndOwnChangeReports", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalin::testing
