#include "tracking/doppler_tick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "fakes/fake_astronomy_worker.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_doppler_view.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_file_mapper.h"
#include "fakes/fake_serial_port.h"
#include "jpl_test_file.h"
#include "moon/analytic_moon_model.h"
#include "moon/light_path.h"
#include "moon/two_way_doppler.h"
#include "moon/utc_calendar.h"
#include "net_steps.h"
#include "platform/posix/mapped_file_posix.h"
#include "precise_moon_reference.h"

namespace orvalin {
namespace {

using testing::FakeAstronomyWorker;
using testing::FakeClock;
using testing::FakeDopplerView;
using testing::FakeEventLoop;
using testing::FakeFileMapper;
using testing::FakeSerialPort;
using testing::NetSteps;
using testing::NetStepsB;

constexpr double kBand23cm = 1296000000.0;
constexpr double kBand3cm = 10368000000.0;

bool De405Installed() {
  return std::filesystem::exists(kDefaultEphemerisFile);
}

// Notes what is done to the first timer it creates (the tracker's tick), in order.
class RecordingLoop : public FakeEventLoop {
 public:
  std::unique_ptr<Timer> CreateTimer(std::function<void()> on_expiry) override {
    auto timer = FakeEventLoop::CreateTimer(std::move(on_expiry));
    if (created_++ > 0)
      return timer;
    return std::make_unique<RecordingTimer>(std::move(timer), calls);
  }
  std::vector<std::string> calls;

 private:
  class RecordingTimer final : public Timer {
   public:
    RecordingTimer(std::unique_ptr<Timer> timer, std::vector<std::string>& calls)
        : timer_(std::move(timer)), calls_(calls) {}
    void Start(std::chrono::milliseconds period) override {
      calls_.push_back("start " + std::to_string(period.count()));
      timer_->Start(period);
    }
    void Stop() override {
      calls_.push_back("stop");
      timer_->Stop();
    }
    bool Running() const override { return timer_->Running(); }

   private:
    std::unique_ptr<Timer> timer_;
    std::vector<std::string>& calls_;
  };
  int created_ = 0;
};

class DopplerTickTest : public ::testing::Test {
 protected:
  DopplerTickTest() {
    port.Open("/dev/fake", 38400);
    settings.Frequency = kBand23cm;
    settings.Latitudine = 45.4625;
    settings.Longitudine = 8.0;
  }

  void SetClock(const UtcFields& utc) { clock.now = UtcNow{SecondsFromUtc(utc), 0}; }

  // Writes made since the last call, each one separately.
  std::vector<std::string> NewWrites() {
    std::vector<std::string> fresh(port.writes.begin() + seen_, port.writes.end());
    seen_ = port.writes.size();
    return fresh;
  }

  // The range rate the ephemeris gives for the instant, computed apart from the tick.
  static double RangeRate(int year, int month, int day, double ut_hours) {
    CMoonEphemeris moon;
    return moon.Compute(year, month, day, ut_hours, 8.0, 45.4625).range_rate;
  }

  DopplerState state;
  LinkState link;
  Settings settings;
  bool doppler_sync_on = false;
  FakeClock clock;
  RecordingLoop loop;
  FakeDopplerView view;
  FakeSerialPort port;
  FakeAstronomyWorker worker;
  DopplerTracker tracker{state, link, settings, doppler_sync_on, clock, loop, view, port, worker};

 private:
  std::size_t seen_ = 0;
};

// A VFO is stepped by the nearest whole hertz once the shift lies more than half a hertz
// (and 0.02 Hz of margin) from it; the rest is carried.
TEST_F(DopplerTickTest, SyncStepsToTheNearestHertzAndCarriesTheRest) {
  struct Tick {
    double doppler;
    const char* sent;  // the one write of the tick, "" for none
    double carry, applied;
  };
  struct Case {
    const char* name;
    bool sync;
    double applied, carry;
    std::vector<Tick> ticks;
  };
  const Case cases[] = {
      {"fraction carried and paid later",
       true,
       0.0,
       0.0,
       {{2.7, "UP0;UP0;UP0;", -0.3, 2.7}, {3.4, "", -0.3, 2.7}, {3.8, "UP0;", -0.2, 3.8}}},
      {"down", true, -100.0, 0.0, {{-102.5, "DN0;DN0;DN0;", 0.5, -102.5}}},
      {"carry keeps the VFO within half a hertz", true, 0.0, -0.6, {{1.0, "", -0.6, 0.0}}},
      {"drift of exactly 1 counts", true, 5.0, 0.0, {{6.0, "UP0;", 0.0, 6.0}}},
      {"half a hertz and the margin wait",
       true,
       5.0,
       0.0,
       {{5.52, "", 0.0, 5.0}, {4.48, "", 0.0, 5.0}, {5.53, "UP0;", -0.47, 5.53}}},
      {"sync off never sends",
       false,
       0.0,
       0.3,
       {{500.0, "", 0.3, 500.0}, {-3.0, "", 0.3, -3.0}, {-3.5, "", 0.3, -3.5}}},
  };
  for (const Case& c : cases) {
    doppler_sync_on = c.sync;
    state = DopplerState{0.0, c.applied, c.carry, 0};
    NewWrites();
    for (const Tick& t : c.ticks) {
      tracker.ApplyDoppler(t.doppler);
      const auto writes = NewWrites();
      if (std::string(t.sent).empty()) {
        EXPECT_TRUE(writes.empty()) << c.name << " at " << t.doppler;
      } else {
        ASSERT_EQ(writes.size(), 1u) << c.name << " at " << t.doppler;
        EXPECT_EQ(writes[0], t.sent) << c.name << " at " << t.doppler;
      }
      EXPECT_EQ(state.CurrentDoppler, t.doppler) << c.name;
      EXPECT_NEAR(state.DopplerCarry, t.carry, 1e-12) << c.name << " at " << t.doppler;
      EXPECT_EQ(state.AppliedDoppler, t.applied) << c.name << " at " << t.doppler;
      EXPECT_EQ(state.DopplerOwed, 0) << c.name;
    }
  }
}

TEST_F(DopplerTickTest, DisplayShowsWholeHertz) {
  const std::pair<double, const char*> cases[] = {
      {107.1, " 107"}, {-1234.6, "-1235"}, {0.4, "   0"}, {12345.5, "12346"}};
  for (const auto& [doppler, text] : cases) {
    tracker.ApplyDoppler(doppler);
    EXPECT_EQ(view.figure, text) << doppler;
  }
}

TEST_F(DopplerTickTest, LargeRunsAreSpreadOverTicksWithoutLosingAHertz) {
  struct Case {
    const char* name;
    std::vector<double> dopplers;  // one per tick, Doppler Sync on from 0
    std::vector<long> steps;       // net steps written by each tick
  };
  const Case cases[] = {
      {"jump of 1000 Hz", {1000, 1000, 1000, 1000, 1000, 1000}, {249, 249, 249, 249, 4, 0}},
      {"jump down with new drift",
       {-1000, -1000.6, -1001.2, -1001.2, -1001.2, -1001.2},
       {-249, -249, -249, -249, -5, 0}},
      {"drift back while catching up", {600, 598.5, 598.5, 598.5}, {249, 249, 100, 0}},
  };
  for (const Case& c : cases) {
    doppler_sync_on = true;
    state = DopplerState{};
    NewWrites();
    long total = 0;
    for (std::size_t i = 0; i < c.dopplers.size(); ++i) {
      tracker.ApplyDoppler(c.dopplers[i]);
      const auto writes = NewWrites();
      ASSERT_LE(writes.size(), 1u) << c.name;
      const std::string sent = writes.empty() ? "" : writes[0];
      EXPECT_LE(sent.size(), 996u) << c.name;
      EXPECT_EQ(NetSteps(sent), c.steps[i]) << c.name << " tick " << i;
      EXPECT_EQ(sent.size(), 4u * std::labs(c.steps[i])) << c.name << " tick " << i;
      total += NetSteps(sent);
    }
    EXPECT_EQ(state.DopplerOwed, 0) << c.name;
    // Every whole hertz the shift moved went out exactly once; the fraction is carried.
    EXPECT_NEAR(total + state.DopplerCarry, state.AppliedDoppler, 1e-9) << c.name;
    EXPECT_LT(std::fabs(state.DopplerCarry), 1.0) << c.name;
  }
}

TEST_F(DopplerTickTest, OwedHertzWaitWhileSyncIsOff) {
  doppler_sync_on = true;
  tracker.ApplyDoppler(1000.0);
  EXPECT_EQ(NetSteps(port.Written()), 249);
  doppler_sync_on = false;
  tracker.ApplyDoppler(1000.0);
  tracker.ApplyDoppler(1000.0);
  EXPECT_EQ(NetSteps(port.Written()), 249);
  doppler_sync_on = true;
  for (int i = 0; i < 4; ++i)
    tracker.ApplyDoppler(1000.0);
  EXPECT_EQ(NetSteps(port.Written()), 1000);
  EXPECT_EQ(state.DopplerOwed, 0);
}

// While the link is down nothing is sent and nothing piles up; after it is back and
// re-based, the steps count from the shift of the return: the radio is not jumped.
TEST_F(DopplerTickTest, NoStepsWhileTheLinkIsDownAndNoJumpAfterIt) {
  doppler_sync_on = true;
  tracker.ApplyDoppler(2.5);
  EXPECT_EQ(NewWrites(), (std::vector<std::string>{"UP0;UP0;UP0;"}));
  state.StepsHeld = true;  // a split was reading VFO A back when the cable went
  tracker.ApplyDoppler(4.5);
  EXPECT_EQ(state.DopplerOwed, 2);
  state.StepsHeld = false;
  link.LinkDown = true;
  for (const double doppler : {30.0, 60.0, 90.25})
    tracker.ApplyDoppler(doppler);
  EXPECT_TRUE(NewWrites().empty());
  link.LinkDown = false;
  tracker.Rebase();
  EXPECT_EQ(state.DopplerOwed, 0);
  EXPECT_EQ(state.DopplerCarry, 0.0);
  tracker.ApplyDoppler(91.5);
  EXPECT_EQ(NewWrites(), (std::vector<std::string>{"UP0;"}));
}

// While a split or resync sets VFO A and reads it back, the steps wait, owed, and none is
// lost: they go out with the first tick after.
TEST_F(DopplerTickTest, StepsWaitOwedWhileHeld) {
  doppler_sync_on = true;
  state.StepsHeld = true;
  tracker.ApplyDoppler(2.4);
  tracker.ApplyDoppler(4.4);
  EXPECT_EQ(port.Written(), "");
  EXPECT_EQ(state.DopplerOwed, 4);
  state.StepsHeld = false;
  tracker.ApplyDoppler(4.4);
  EXPECT_EQ(port.Written(), "UP0;UP0;UP0;UP0;");
  EXPECT_EQ(state.DopplerOwed, 0);
}

TEST_F(DopplerTickTest, ShiftTooLargeForAStepIsNotFollowed) {
  doppler_sync_on = true;
  tracker.ApplyDoppler(1e12);
  tracker.ApplyDoppler(std::nan(""));
  EXPECT_EQ(port.Written(), "");
  EXPECT_EQ(state.AppliedDoppler, 0.0);
  EXPECT_EQ(state.DopplerOwed, 0);
  tracker.ApplyDoppler(3.4);
  EXPECT_EQ(port.Written(), "UP0;UP0;UP0;");
}

TEST_F(DopplerTickTest, TickPollsComputesShowsAndRearmsInOrder) {
  SetClock({2026, 12, 14, 16, 0, 0});
  link.SpeedPolling.OnPortOpened();
  doppler_sync_on = true;
  tracker.Start();
  loop.calls.clear();

  loop.Advance(std::chrono::milliseconds(500));

  EXPECT_EQ(loop.calls, (std::vector<std::string>{"stop", "start 500"}));
  const auto writes = NewWrites();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0], "KS;");
  // Worked example: range rate -0.012387 km/s gives +107.1 Hz at 23 cm.
  const double want = -(RangeRate(2026, 12, 14, 16.0) * kBand23cm * 2 / 299792.458);
  EXPECT_EQ(state.CurrentDoppler, want);
  std::string run;
  for (int i = 0; i < 107; ++i)
    run += "UP0;";
  EXPECT_EQ(writes[1], run);
  EXPECT_EQ(view.figure, " 107");
  EXPECT_NEAR(tracker.Ephemeris().Azimuth, 186.116, 5e-4);
  EXPECT_NEAR(tracker.Ephemeris().Elevation, 30.060, 5e-4);
  EXPECT_EQ(tracker.Ephemeris().Doppler, want);
  EXPECT_NEAR(tracker.Ephemeris().Distance, 401440.5, 0.05);

  link.SpeedPolling.OnSpeedReport();
  loop.Advance(std::chrono::milliseconds(500));
  for (const auto& w : NewWrites())
    EXPECT_NE(w, "KS;");
  EXPECT_EQ(loop.RunningTimers(), 1u);
}

TEST_F(DopplerTickTest, FrequencyScalesTheShift) {
  SetClock({2026, 12, 14, 12, 0, 0});
  settings.Frequency = kBand23cm;
  tracker.OnTimer();
  const double at_1296 = state.CurrentDoppler;
  settings.Frequency = 432000000.0;
  tracker.OnTimer();
  EXPECT_NEAR(state.CurrentDoppler, at_1296 / 3, 1e-12 * std::fabs(at_1296));
  EXPECT_GT(at_1296, 1000.0);  // the Moon approaches, the echo comes back higher
}

TEST_F(DopplerTickTest, ClockIsReadAsUtcDateAndHours) {
  struct Case {
    UtcFields clock;
    int year, month, day;
    double ut_hours;
  };
  const Case cases[] = {
      {{2026, 12, 14, 23, 59, 59}, 2026, 12, 14, 23.0 + (59.0 + 59.0 / 60) / 60},
      {{2026, 12, 15, 0, 0, 0}, 2026, 12, 15, 0.0},
      {{2027, 1, 1, 0, 0, 0}, 2027, 1, 1, 0.0},
  };
  for (const Case& c : cases) {
    SetClock(c.clock);
    clock.now.milliseconds = 999;  // whole seconds only
    tracker.OnTimer();
    EXPECT_EQ(tracker.Ephemeris().Doppler,
              TwoWayDopplerHz(RangeRate(c.year, c.month, c.day, c.ut_hours), kBand23cm))
        << c.year << "-" << c.month << "-" << c.day << " " << c.ut_hours;
  }
}

// Each Doppler mode's shift through the whole tick, against the analytic theory computed
// here for both stations (the DX station at the centre of FN20).
TEST_F(DopplerTickTest, EachModeTakesItsShiftFromBothStations) {
  SetClock({2026, 12, 14, 16, 0, 0});
  settings.DxGrid = "fn20";
  CMoonEphemeris moon;
  const MoonSighting me = moon.Compute(2026, 12, 14, 16.0, 8.0, 45.4625);
  const MoonSighting dx = moon.Compute(2026, 12, 14, 16.0, -75.0, 40.5);
  AnalyticMoonModel model(moon);
  const PathRates legs = PathRatesAt(model, 2026, 12, 14, 16.0, StationPlace{45.4625, 8.0, 0.0},
                                     GeoPosition{40.5, -75.0});
  const double k = kBand23cm / 299792.458;
  const double echo = TwoWayDopplerHz(me.range_rate, kBand23cm);
  struct Case {
    const char* name;
    int mode;
    double receive, transmit, figure;
  };
  const double heard = -k * (legs.heard_here + legs.heard_from_dx);
  const Case cases[] = {
      {"own echo", 0, echo, 0.0, echo},
      {"DX: down to me and up from the DX, each with its light time", 1, heard, 0.0, heard},
      {"constant on Moon: my down leg heard, my up leg sent", 2, -k * legs.heard_here,
       k * legs.sent_here, -k * legs.heard_here},
      {"full Doppler to DX: the DX's signal heard, the whole path sent", 3, heard,
       k * (legs.sent_here + legs.sent_to_dx), heard},
      {"none: the echo shown, nothing followed", 4, 0.0, 0.0, echo},
      {"a stored mode out of range is own echo", 7, echo, 0.0, echo},
  };
  // The legs are not the half echoes (by tenths of a hertz on 23 cm).
  EXPECT_GT(std::fabs(heard + k * (me.range_rate + dx.range_rate)), 0.005);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.DopplerMode = c.mode;
    tracker.OnTimer();
    EXPECT_NEAR(state.CurrentDoppler, c.receive, 1e-9);
    EXPECT_NEAR(state.CurrentTransmitDoppler, c.transmit, 1e-9);
    char figure[32];
    std::snprintf(figure, sizeof figure, "%4.0f", c.figure);
    EXPECT_EQ(view.figure, figure);
    EXPECT_EQ(tracker.Ephemeris().Azimuth, me.azimuth);
    ASSERT_TRUE(view.pointing.dx);
    EXPECT_EQ(view.pointing.me.elevation, me.elevation);
    EXPECT_EQ(view.pointing.dx->azimuth, dx.azimuth);
    EXPECT_EQ(view.pointing.dx->elevation, dx.elevation);
    EXPECT_FALSE(view.pointing.mutual);  // -0.5 degrees in FN20
  }
  // From moon_reference.py --mutual: the window opens at 16:03 (the worker's answer comes
  // back through the event loop).
  loop.RunPending();
  ASSERT_TRUE(view.pointing.next_change);
  EXPECT_EQ(*view.pointing.next_change, SecondsFromUtc({2026, 12, 14, 16, 3, 0}));
  clock.now = UtcNow{SecondsFromUtc({2026, 12, 14, 16, 3, 0}), 0};
  tracker.OnTimer();
  loop.RunPending();
  EXPECT_TRUE(view.pointing.mutual);
  EXPECT_EQ(view.pointing.next_change, SecondsFromUtc({2026, 12, 14, 20, 50, 0}));
}

// The DX mode without a DX station has no shift: a mark for the figure, and Doppler Sync
// sends nothing until a locator comes, then starts from that shift.
TEST_F(DopplerTickTest, DxModeWithoutALocatorWaits) {
  SetClock({2026, 12, 14, 16, 0, 0});
  settings.DopplerMode = 1;
  doppler_sync_on = true;
  for (const char* grid : {"", "JN4", "ZZ99"}) {
    SCOPED_TRACE(grid);
    settings.DxGrid = grid;
    clock.AdvanceMs(30000);
    tracker.OnTimer();
    EXPECT_EQ(view.figure, "----");
    EXPECT_FALSE(view.pointing.dx);
    EXPECT_TRUE(std::isnan(state.CurrentDoppler));
  }
  EXPECT_EQ(port.Written(), "");
  settings.DxGrid = "FN20";
  clock.AdvanceMs(500);
  tracker.OnTimer();
  EXPECT_EQ(port.Written(), "") << "the first shift is the start, not a step";
  EXPECT_EQ(state.AppliedDoppler, state.CurrentDoppler);
}

// Constant on the Moon: VFO A follows +D_me and VFO B -D_me, in one write per tick.
TEST_F(DopplerTickTest, ConstantOnMoonStepsBothVfos) {
  SetClock({2026, 12, 14, 16, 0, 0});
  settings.Frequency = kBand3cm;
  settings.DopplerMode = 2;
  tracker.OnTimer();
  doppler_sync_on = true;
  const double receive_start = state.CurrentDoppler;
  const double transmit_start = state.CurrentTransmitDoppler;
  NewWrites();
  long net_a = 0, net_b = 0;
  for (int i = 0; i < 40; ++i) {
    clock.AdvanceMs(15000);
    tracker.OnTimer();
    const auto writes = NewWrites();
    ASSERT_LE(writes.size(), 1u);
    for (const auto& w : writes) {
      net_a += NetSteps(w);
      net_b += NetStepsB(w);
    }
  }
  EXPECT_LT(state.CurrentDoppler - receive_start, -100.0) << "ten minutes of drift";
  EXPECT_LE(std::fabs(net_a - (state.CurrentDoppler - receive_start)), 1.0);
  EXPECT_LE(std::fabs(net_b - (state.CurrentTransmitDoppler - transmit_start)), 1.0);
  EXPECT_LE(std::labs(net_a + net_b), 1);
}

// The search for the next mutual window goes to the worker: a tick whose search the worker
// has not even begun returns with the last answer shown, hands no second search over while
// one is out, and shows the answer when it comes back; an answer overtaken by a newer search
// (another DX locator) is dropped.
TEST_F(DopplerTickTest, TheTickNeverWaitsOnTheMutualSearch) {
  SetClock({2026, 12, 14, 16, 0, 0});
  settings.DxGrid = "FN20";
  worker.hold = true;
  tracker.OnTimer();
  ASSERT_EQ(worker.submitted.back(), AstronomyWorker::Kind::kMutualSearch);
  EXPECT_FALSE(view.pointing.next_change) << "no answer yet";
  EXPECT_TRUE(view.pointing.dx) << "the rest of the panel is this tick's";
  const std::size_t submitted = worker.submitted.size();
  clock.AdvanceMs(500);
  tracker.OnTimer();
  EXPECT_EQ(worker.submitted.size(), submitted) << "one search at a time";

  settings.DxGrid = "QF56";  // a newer search; the one held answers for FN20
  clock.AdvanceMs(500);
  tracker.OnTimer();
  EXPECT_EQ(worker.submitted.size(), submitted + 1);
  EXPECT_EQ(worker.RunHeld(), 2);
  EXPECT_EQ(loop.RunPending(), 2);
  ASSERT_TRUE(view.pointing.next_change);
  EXPECT_NE(*view.pointing.next_change, SecondsFromUtc({2026, 12, 14, 16, 3, 0}))
      << "FN20's opening at 16:03 came back first and was dropped";
}

// Full Doppler to DX steps both VFOs as the constant-on-Moon mode does; None steps neither,
// and the switch to None leaves the VFOs where they were.
TEST_F(DopplerTickTest, EachModeStepsTheVfosItCorrects) {
  struct Case {
    const char* name;
    int mode;
    bool steps_a, steps_b;
  };
  const Case cases[] = {
      {"own echo", 0, true, false},        {"DX", 1, true, false},
      {"constant on Moon", 2, true, true}, {"full Doppler to DX", 3, true, true},
      {"none", 4, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetClock({2026, 12, 14, 16, 0, 0});
    settings.Frequency = kBand3cm;
    settings.DxGrid = "FN20";
    settings.DopplerMode = c.mode;
    doppler_sync_on = true;
    tracker.OnTimer();
    NewWrites();
    long net_a = 0, net_b = 0;
    for (int i = 0; i < 40; ++i) {
      clock.AdvanceMs(15000);
      tracker.OnTimer();
      for (const auto& w : NewWrites()) {
        net_a += NetSteps(w);
        net_b += NetStepsB(w);
      }
    }
    EXPECT_EQ(net_a != 0, c.steps_a) << net_a;
    EXPECT_EQ(net_b != 0, c.steps_b) << net_b;
    if (c.steps_b) {
      EXPECT_GT(std::labs(net_b), 100) << "ten minutes of drift on 3 cm";
    }
  }
}

// Files for the precise Moon: the small synthetic one serves 2026-01-01 to 01-04 only.
FakeFileMapper PreciseFiles() {
  FakeFileMapper mapper;
  mapper.files["good"] = testing::JplTestFile().Build();
  auto damaged = mapper.files["good"];
  damaged.resize(damaged.size() / 2);
  mapper.files["damaged"] = damaged;
  return mapper;
}

// Where the precise Moon cannot serve, the tick is the analytic one to the last bit, with
// whole seconds as before, and the reason is the status.
TEST_F(DopplerTickTest, PreciseThatCannotServeFallsBackToTheAnalyticTick) {
  struct Case {
    const char* file;
    PreciseStatus opened;
    std::string status;
  };
  const Case cases[] = {
      {"absent", PreciseStatus::kNoFile,
       "Precise ephemeris: no file at absent, using the analytic theory"},
      {"damaged", PreciseStatus::kDamagedFile,
       std::string(PreciseFallbackText(PreciseStatus::kDamagedFile))},
      // At instants after the file's end.
      {"good", PreciseStatus::kReady,
       std::string(PreciseFallbackText(PreciseStatus::kOutsideFile))},
  };
  FakeFileMapper mapper = PreciseFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    DopplerState plain_state;
    FakeDopplerView plain_view;
    Settings plain_settings;
    plain_settings.Frequency = kBand3cm;
    plain_settings.Latitudine = settings.Latitudine;
    plain_settings.Longitudine = settings.Longitudine;
    plain_settings.PreciseEphemeris = kPreciseOff;
    const bool plain_sync_on = false;
    DopplerTracker plain(plain_state, link, plain_settings, plain_sync_on, clock, loop, plain_view,
                         port, worker);

    settings.Frequency = kBand3cm;
    settings.PreciseEphemeris = 1;
    EXPECT_EQ(tracker.OpenPrecise(mapper, c.file, 300.0), c.opened);
    for (const UtcFields& at : {UtcFields{2026, 1, 9, 12, 0, 0}, UtcFields{2026, 12, 14, 16, 0, 0},
                                UtcFields{2027, 6, 1, 3, 30, 59}}) {
      SetClock(at);
      clock.now.milliseconds = 999;
      tracker.OnTimer();
      plain.OnTimer();
      EXPECT_EQ(state.CurrentDoppler, plain_state.CurrentDoppler);
      EXPECT_EQ(view.figure, plain_view.figure);
      EXPECT_EQ(tracker.Ephemeris().Azimuth, plain.Ephemeris().Azimuth);
      EXPECT_EQ(tracker.Ephemeris().Elevation, plain.Ephemeris().Elevation);
      EXPECT_EQ(tracker.PreciseStatusText(), c.status);
    }
  }
}

// The precise Moon serves by default whenever a JPL file is found, at the path set or at
// the default place, and the analytic theory only when none is, or when the operator
// turned it off.
TEST_F(DopplerTickTest, PreciseServesByDefaultWheneverAFileIsFound) {
  const std::string at_default = std::string(kDefaultEphemerisFile);
  struct Case {
    const char* name;
    int setting;           // PreciseEphemeris as stored (0: nothing stored)
    bool default_present;  // a file at kDefaultEphemerisFile
    const char* path;      // EphemerisFile
    bool precise;          // the precise Moon serves
    std::string status;    // what Setup shows
  };
  const Case cases[] = {
      {"file present", kPreciseAutomatic, true, "", true,
       "Precise ephemeris: DE999, 2026\u20132026, " + at_default},
      {"file absent", kPreciseAutomatic, false, "", false,
       "Precise ephemeris: no file at " + at_default + ", using the analytic theory"},
      {"explicitly off, file present", kPreciseOff, true, "", false, ""},
      {"on as older versions stored it", kPreciseOn, true, "", true,
       "Precise ephemeris: DE999, 2026\u20132026, " + at_default},
      {"path set, its file there", kPreciseAutomatic, false, "good", true,
       "Precise ephemeris: DE999, 2026\u20132026, good"},
      {"path set, no file there: the default serves", kPreciseAutomatic, true, "gone", true,
       "Precise ephemeris: DE999, 2026\u20132026, " + at_default},
      {"path set, no file anywhere", kPreciseAutomatic, false, "gone", false,
       "Precise ephemeris: no file at gone, using the analytic theory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileMapper mapper = PreciseFiles();
    if (c.default_present)
      mapper.files[at_default] = mapper.files["good"];
    DopplerTracker t(state, link, settings, doppler_sync_on, clock, loop, view, port, worker);
    settings.PreciseEphemeris = c.setting;
    t.OpenPrecise(mapper, c.path, 0.0);
    SetClock({2026, 1, 2, 12, 0, 0});
    t.OnTimer();
    EXPECT_EQ(view.pointing.precise, c.precise);
    EXPECT_EQ(t.PreciseStatusText(), c.status);
  }
}

TEST_F(DopplerTickTest, PreciseStatusFollowsTheSettingTheFileAndTheDate) {
  FakeFileMapper mapper = PreciseFiles();
  ASSERT_EQ(tracker.OpenPrecise(mapper, "good", 0.0), PreciseStatus::kReady);
  const std::string ready = "Precise ephemeris: DE999, 2026\u20132026, good";
  const std::string outside(PreciseFallbackText(PreciseStatus::kOutsideFile));
  struct Step {
    int precise;
    int day;           // of January 2026, at noon
    const char* open;  // file opened before the tick, or null
    std::string status;
  };
  const Step steps[] = {
      {kPreciseOff, 2, nullptr, ""},
      {0, 2, nullptr, ready},
      {1, 9, nullptr, outside},
      {1, 10, nullptr, outside},
      {1, 3, nullptr, ready},
      {kPreciseOff, 3, nullptr, ""},
      {1, 3, "absent", "Precise ephemeris: no file at absent, using the analytic theory"},
      {1, 3, "good", ready},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    if (step.open != nullptr)
      tracker.OpenPrecise(mapper, step.open, 0.0);
    settings.PreciseEphemeris = step.precise;
    SetClock({2026, 1, step.day, 12, 0, 0});
    tracker.OnTimer();
    EXPECT_EQ(tracker.PreciseStatusText(), step.status) << i;
  }
}

// A change of what the shift is computed from makes it jump without the echo having moved:
// Doppler Sync sends nothing for the jump and follows the drift from the new shift on.
TEST_F(DopplerTickTest, ChangedInputsRebaseSyncInsteadOfSteppingTheJump) {
  FakeFileMapper mapper = PreciseFiles();
  struct Case {
    const char* name;
    int precise;  // PreciseEphemeris before the change
    std::function<void(DopplerTracker&)> change;
  };
  const Case cases[] = {
      {"band 3 cm to 23 cm", 0, [&](DopplerTracker&) { settings.Frequency = kBand23cm; }},
      {"Aux frequency 2320.1 MHz", 0, [&](DopplerTracker&) { settings.Frequency = 2320.1e6; }},
      {"station latitude", 0, [&](DopplerTracker&) { settings.Latitudine = 60.0; }},
      {"station longitude", 0, [&](DopplerTracker&) { settings.Longitudine = -70.0; }},
      {"analytic to precise Moon", kPreciseOff,
       [&](DopplerTracker&) { settings.PreciseEphemeris = kPreciseAutomatic; }},
      {"precise to analytic Moon", kPreciseOn,
       [&](DopplerTracker&) { settings.PreciseEphemeris = kPreciseOff; }},
      {"station height, precise Moon", 1,
       [&](DopplerTracker& t) { t.OpenPrecise(mapper, "good", 8000.0); }},
      {"own echo to the DX mode", 0, [&](DopplerTracker&) { settings.DopplerMode = 1; }},
      {"own echo to constant on Moon", 0, [&](DopplerTracker&) { settings.DopplerMode = 2; }},
      {"the K3 reports 23 cm, Setup on 3 cm", 0,
       [&](DopplerTracker&) { link.Readings.vfo_a_hz.value = 1296050000; }},
      {"the K3 goes from 3 cm to 13 cm", 0,
       [&](DopplerTracker&) { link.Readings.vfo_a_hz.value = 2320100000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.Frequency = kBand3cm;
    settings.Latitudine = 45.4625;
    settings.Longitudine = 8.0;
    settings.PreciseEphemeris = c.precise;
    settings.DopplerMode = 0;
    settings.DxGrid = "QF56";
    doppler_sync_on = false;
    state = DopplerState{};
    link.Readings.vfo_a_hz.value.reset();
    if (std::string_view(c.name).find("from 3 cm") != std::string_view::npos)
      link.Readings.vfo_a_hz.value = 10368100000;
    DopplerTracker t(state, link, settings, doppler_sync_on, clock, loop, view, port, worker);
    ASSERT_EQ(t.OpenPrecise(mapper, "good", 0.0), PreciseStatus::kReady);
    // The file serves 2026-01-01 to 01-04; Sync is switched on from the first shift.
    clock.now = UtcNow{SecondsFromUtc({2026, 1, 2, 12, 0, 0}), 0};
    t.OnTimer();
    doppler_sync_on = true;
    clock.AdvanceMs(500);
    t.OnTimer();
    NewWrites();

    const double before = state.CurrentDoppler;
    c.change(t);
    clock.AdvanceMs(500);
    t.OnTimer();
    const double start = state.CurrentDoppler;
    EXPECT_GT(std::fabs(start - before), 3.0) << "the change moves the shift";
    long net = 0;
    for (const auto& w : NewWrites())
      net += NetSteps(w);
    EXPECT_EQ(net, 0) << "no step for the jump";
    EXPECT_EQ(state.AppliedDoppler, start);
    EXPECT_EQ(state.DopplerOwed, 0);
    EXPECT_EQ(state.DopplerCarry, 0.0);

    for (int i = 0; i < 20; ++i) {
      clock.AdvanceMs(30000);
      t.OnTimer();
    }
    for (const auto& w : NewWrites())
      net += NetSteps(w);
    EXPECT_GE(std::labs(net), 3) << "the shift drifted in ten minutes";
    EXPECT_LE(std::fabs(net - (state.CurrentDoppler - start)), 1.0) << "and was followed";
  }
}

// Followed from the radio, the shift is computed at VFO A, which Doppler Sync's own steps
// move: within the band that is no re-base (steps still owed stay owed), a new band is.
TEST_F(DopplerTickTest, VfoAMovingWithinItsBandKeepsSyncsCount) {
  settings.Frequency = kBand23cm;
  link.Readings.vfo_a_hz.value = 10368100000;
  SetClock({2026, 12, 14, 12, 0, 0});
  doppler_sync_on = true;
  tracker.OnTimer();
  EXPECT_NEAR(state.CurrentDoppler, TwoWayDopplerHz(RangeRate(2026, 12, 14, 12.0), 10368.1e6), 1e-6)
      << "computed at VFO A, not at Setup's 23 cm";
  state.StepsHeld = true;  // a resync under way: steps stay owed
  state.DopplerOwed = 5;
  link.Readings.vfo_a_hz.value =
      *link.Readings.vfo_a_hz.value + 5 + 100000;  // stepped, and tuned 100 kHz within the band
  clock.AdvanceMs(500);
  tracker.OnTimer();
  EXPECT_GE(std::llabs(state.DopplerOwed), 4) << "kept: no re-base within the band";
  link.Readings.vfo_a_hz.value = 1296050000;
  clock.AdvanceMs(500);
  tracker.OnTimer();
  EXPECT_EQ(state.DopplerOwed, 0) << "re-based on the new band";
  EXPECT_EQ(state.AppliedDoppler, state.CurrentDoppler);
}

// The precise Moon from the real file, seen through the whole tick.
class PreciseTickTest : public DopplerTickTest {
 protected:
  void SetUp() override {
    if (!De405Installed())
      GTEST_SKIP() << kDefaultEphemerisFile << " not installed";
    settings.Frequency = kBand3cm;
    settings.PreciseEphemeris = 1;
  }
  // The clock at a UTC instant given in hours, to the nearest millisecond.
  void SetClockHours(int year, int month, int day, double hours) {
    const auto ms = std::llround(hours * 3600000.0);
    clock.now = UtcNow{SecondsFromUtc({year, month, day, 0, 0, 0}) + ms / 1000,
                       static_cast<int>(ms % 1000)};
  }
  posix::FileMapperPosix mapper;
};

TEST_F(PreciseTickTest, DisplayAgreesWithTheReferenceMoonAt10GHz) {
  const auto rows = testing::ReadPreciseReferences();
  ASSERT_EQ(rows.size(), 24u);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label + " " + std::to_string(r.year));
    ASSERT_EQ(tracker.OpenPrecise(mapper, "", r.height), PreciseStatus::kReady);
    settings.Latitudine = r.latitude;
    settings.Longitudine = r.longitude;
    SetClockHours(r.year, r.month, r.day, r.hours);
    tracker.OnTimer();
    const double want = TwoWayDopplerHz(r.range_rate, kBand3cm);
    // The table's instants are whole milliseconds but one, 0.08 ms off (0.0001 Hz).
    EXPECT_NEAR(state.CurrentDoppler, want, 0.05);
    EXPECT_LE(std::fabs(std::atof(view.figure.c_str()) - want), 1.0);
    EXPECT_EQ(tracker.PreciseStatusText(),
              "Precise ephemeris: DE405, 1999\u20132040, /usr/share/wsjtx/JPLEPH");
  }
}

TEST_F(PreciseTickTest, TheSettingOffIgnoresAnOpenFile) {
  ASSERT_EQ(tracker.OpenPrecise(mapper, kDefaultEphemerisFile, 300.0), PreciseStatus::kReady);
  settings.PreciseEphemeris = kPreciseOff;
  SetClock({2026, 12, 14, 16, 0, 0});
  clock.now.milliseconds = 999;
  tracker.OnTimer();
  EXPECT_EQ(tracker.Ephemeris().Doppler, TwoWayDopplerHz(RangeRate(2026, 12, 14, 16.0), kBand3cm));
  EXPECT_EQ(tracker.PreciseStatusText(), "");
}

// Doppler Sync at 10 GHz through an hour of a pass: every tick shows the precise Moon's
// shift, milliseconds included, as computed apart from the tick, and the steps sent keep
// the VFO within half a hertz of it.
TEST_F(PreciseTickTest, SyncStepsFollowThePreciseMoon) {
  constexpr double kHeight = 300.0;
  ASSERT_EQ(tracker.OpenPrecise(mapper, "", kHeight), PreciseStatus::kReady);
  PreciseMoonModel apart;
  ASSERT_EQ(apart.Open(mapper, kDefaultEphemerisFile), PreciseStatus::kReady);
  apart.SetStationHeight(kHeight);
  const auto true_doppler = [&] {
    const UtcFields utc = BreakDownUtc(clock.now.seconds);
    const MoonSighting moon = apart.Compute(
        utc.year, utc.month, utc.day, UtHours(utc) + clock.now.milliseconds / 3.6e6, 8.0, 45.4625);
    return TwoWayDopplerHz(moon.range_rate, kBand3cm);
  };

  clock.now = UtcNow{SecondsFromUtc({2026, 12, 14, 12, 0, 0}), 250};
  tracker.OnTimer();  // Doppler Sync is switched on from this shift
  const double start = state.CurrentDoppler;
  EXPECT_NEAR(start, true_doppler(), 0.001);
  doppler_sync_on = true;
  long net = 0;
  for (int i = 0; i < 2 * 3600; ++i) {
    clock.AdvanceMs(500);
    tracker.OnTimer();
    for (const auto& w : NewWrites())
      net += NetSteps(w);
    ASSERT_NEAR(state.CurrentDoppler, true_doppler(), 0.001) << "tick " << i;
    ASSERT_LE(std::fabs(net - (state.CurrentDoppler - start)), 0.52 + 1e-9) << "tick " << i;
  }
  EXPECT_LT(net, -1000);  // the shift moved a good deal in the hour
}

// A port that only counts the net steps it is given.
class StepCountingPort : public FakeSerialPort {
 public:
  bool Write(std::string_view bytes, std::chrono::milliseconds) override {
    net += NetSteps(bytes);
    return true;
  }
  long net = 0;
};

// From moonrise to moonset at 10 GHz with the analytic theory, the clock moving with the
// event loop: after every tick the VFO is within half a hertz (and the margin) of the shift,
// and every hertz went out once.
TEST(DopplerTickPassTest, StepsFollowAWholePassAt10GHz) {
  DopplerState state;
  LinkState link;
  Settings settings;
  settings.Frequency = 10368000000.0;
  settings.Latitudine = 45.4625;
  settings.Longitudine = 8.0;
  bool doppler_sync_on = false;
  FakeClock clock;
  const std::int64_t rise = SecondsFromUtc({2026, 12, 14, 10, 30, 0});  // just before moonrise
  FakeEventLoop loop;
  loop.BeforeEachExpiry([&] {
    clock.now =
        UtcNow{rise + loop.Now().count() / 1000, static_cast<int>(loop.Now().count() % 1000)};
  });
  FakeDopplerView view;
  StepCountingPort port;
  FakeAstronomyWorker worker;
  DopplerTracker tracker(state, link, settings, doppler_sync_on, clock, loop, view, port, worker);
  tracker.Start();

  const auto tick = [&] { loop.Advance(std::chrono::milliseconds(500)); };
  tick();  // Doppler Sync is switched on after this tick: its shift is the start
  const double start = state.CurrentDoppler;
  doppler_sync_on = true;

  const int ticks = 2 * 3600 * 11;  // to moonset
  for (int i = 0; i < ticks; ++i) {
    tick();
    ASSERT_LE(std::fabs(port.net - (state.CurrentDoppler - start)), 0.52 + 1e-9) << "tick " << i;
  }
  EXPECT_LT(state.CurrentDoppler - start, -30000.0);  // from rise to set at 10 GHz
  EXPECT_EQ(port.net, std::llround(state.AppliedDoppler - state.DopplerCarry - start));
  EXPECT_EQ(state.DopplerOwed, 0);
}

// The tick in steady state: nothing allocated (view, loop and port that keep nothing).
class SilentView : public DopplerView {
 public:
  void ShowDoppler(std::string_view figure) override { last_length = figure.size(); }
  void ShowPointing(const Pointing& pointing) override { mutual = pointing.mutual; }
  std::size_t last_length = 0;
  bool mutual = false;
};

class SilentLoop : public EventLoop {
 public:
  void Post(std::function<void()>) override {}
  std::unique_ptr<Timer> CreateTimer(std::function<void()> on_expiry) override {
    return timers_.CreateTimer(std::move(on_expiry));
  }

 private:
  FakeEventLoop timers_;  // never advanced: restarting the tick allocates nothing
};

TEST(DopplerTickAllocationTest, TickAllocatesNothing) {
  struct Case {
    const char* name;
    int precise;
    const char* file;  // opened first; null for none
    int mode = 0;
    const char* dx = "";
  };
  const Case cases[] = {
      {"analytic", kPreciseOff, nullptr},
      {"precise wanted, no file", 1, "/nonexistent/JPLEPH"},
      {"precise", 1, De405Installed() ? kDefaultEphemerisFile : nullptr},
      // The mutual window's next change is searched for at the first tick and after it.
      {"analytic, DX mode", kPreciseOff, nullptr, 1, "FN20"},
      {"precise, constant on Moon with a DX station", 1,
       De405Installed() ? kDefaultEphemerisFile : nullptr, 2, "FN20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DopplerState state;
    LinkState link;
    link.SpeedPolling.OnPortOpened();
    Settings settings;
    settings.Frequency = kBand3cm;
    settings.Latitudine = 45.4625;
    settings.Longitudine = 8.0;
    const bool doppler_sync_on = true;
    settings.PreciseEphemeris = c.precise;
    settings.DopplerMode = c.mode;
    settings.DxGrid = c.dx;
    FakeClock clock;
    clock.now = UtcNow{SecondsFromUtc({2026, 12, 14, 12, 0, 0}), 0};
    SilentLoop loop;
    SilentView view;
    StepCountingPort port;
    posix::FileMapperPosix mapper;
    FakeAstronomyWorker worker;
    DopplerTracker tracker(state, link, settings, doppler_sync_on, clock, loop, view, port, worker);
    if (c.file != nullptr)
      tracker.OpenPrecise(mapper, c.file, 300.0);
    tracker.OnTimer();  // the whole shift is owed: capped runs follow

    // Past the next minute, so that the precise Moon renews its Earth orientation.
    testing::StartCountingAllocations();
    for (int i = 0; i < 200; ++i) {
      clock.AdvanceMs(500);
      tracker.OnTimer();
    }
    EXPECT_EQ(testing::StopCountingAllocations(), 0);
    EXPECT_NE(port.net, 0);
    EXPECT_EQ(state.DopplerOwed, 0);
    EXPECT_EQ(state.TransmitOwed, 0);
    EXPECT_GE(view.last_length, 4u);  // thousands of hertz
    EXPECT_EQ(tracker.PreciseStatusText().empty(), c.precise == kPreciseOff);
  }
}

}  // namespace
}  // namespace orvalin
