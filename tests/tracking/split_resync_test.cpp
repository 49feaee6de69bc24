// Split TX, Split RX and Resync RX against a fake port, a fake clock and a fake event
// loop, with the K3's responses handed on by the real dispatcher: which responses act,
// which commands go out, and how each operation ends.
#include "tracking/split_resync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "fakes/fake_astronomy_worker.h"
#include "fakes/fake_doppler_view.h"
#include "fakes/fake_link_view.h"
#include "fakes/fake_serial_port.h"
#include "fakes/fake_trace_file.h"
#include "fakes/fake_ui_time.h"
#include "tracking/doppler_tick.h"

namespace orvalin {
namespace {

using std::chrono::milliseconds;

class SplitResyncTest : public ::testing::Test {
 protected:
  SplitResyncTest() {
    port.Open("fake", 38400);
    trace_file.Open("trace");
    trace.SetEnabled(true);
    trace.Start(trace_file);
  }

  // A response of the K3 (without ";"), received `later_ms` from now, handled now: a
  // window busy elsewhere handles a response after it came.
  void K3(std::string_view response, long later_ms = 0) {
    CatChunk chunk;
    response.copy(chunk.Data.data(), response.size());
    chunk.Count = static_cast<std::int32_t>(response.size());
    chunk.Data[chunk.Count] = ';';
    testing::FakeClock received;
    received.now = time.Now();
    received.AdvanceMs(later_ms);
    chunk.Received = received.now;
    OnCatReceived(chunk, link, view, pacer, split);
  }
  void Wait(long ms) { time.Pass(milliseconds(ms)); }
  // The "#" lines of the trace, without their time stamps.
  std::vector<std::string> Notes() {
    trace.Stop();
    std::vector<std::string> notes;
    std::size_t at = 0;
    for (std::size_t end; (end = trace_file.written.find('\n', at)) != std::string::npos;
         at = end + 1) {
      const std::string line = trace_file.written.substr(at, end - at);
      if (line.size() > 27 && line.compare(25, 2, "# ") == 0)
        notes.push_back(line.substr(27));
    }
    return notes;
  }

  testing::FakeUiTime time;
  DopplerState doppler;
  LinkState link;
  testing::FakeLinkView view;
  testing::FakeSerialPort port;
  testing::FakeTraceFile trace_file;
  CatTrace trace{time.clock};
  CatPacer pacer{port, time.loop, link};
  SplitResync split{doppler, link, pacer, time.loop, time.clock, trace};
};

// One step of a case: a press, a response of the K3 received now (or `ms` later, and
// handled before the window's timer), or time passing.
struct Event {
  enum Kind { kSplitTx, kSplitRx, kResyncRx, kReset, kK3, kWait } kind;
  std::string response = {};
  long ms = 0;
};
Event Press(Event::Kind button) {
  return {button};
}
Event K3(std::string response, long later_ms = 0) {
  return {Event::kK3, std::move(response), later_ms};
}
Event Wait(long ms) {
  return {Event::kWait, {}, ms};
}

struct ReportCase {
  const char* name;
  double current_doppler;
  std::vector<Event> events;
  std::string written;  // everything written, joined
  SplitOutcome outcome;
};
void PrintTo(const ReportCase& c, std::ostream* os) {
  *os << c.name;
}

// D = 2459 Hz; VFO A on 1296050000 Hz at 23 cm. The switches of the split prefix hold
// the rest of it back 200 ms, so a read-back answer comes after that.
const ReportCase kReportCases[] = {
    {"SplitTxSetsVfoBAndReadsItBack",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA01296050000"), Wait(250), K3("FB01296047541"),
      K3("FT1")},
     "MD;FA;SWT13;SWH13;FT1;FB01296047541;MD$3;FB;FT;",
     SplitOutcome::kSet},
    {"SplitRxSetsVfoA",
     2459.9,
     {Press(Event::kSplitRx), K3("MD2"), K3("FA01296050000"), Wait(250), K3("FA01296052459"),
      K3("FT1")},
     "MD;FA;SWT13;SWH13;FT1;FA01296052459;MD$2;FA;FT;",
     SplitOutcome::kSet},
    {"ResyncRxPutsVfoAOnTheEchoOfVfoB",
     2461.3,
     {Press(Event::kResyncRx), K3("FB01296047541"), Wait(10), K3("FA01296050002")},
     "FB;FA01296050002;FA;",
     SplitOutcome::kSet},
    {"SplitTxReceding2m",
     -1234.6,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA00144100000"), Wait(250), K3("FB00144101234"),
      K3("FT1")},
     "MD;FA;SWT13;SWH13;FT1;FB00144101234;MD$3;FB;FT;",
     SplitOutcome::kSet},
    // From 2^31 Hz up the frequency no longer fits 32 bits; from 10 GHz it needs all
    // eleven digits.
    {"SplitTx3cm",
     25000.4,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA10368000000"), Wait(250), K3("FB10367975000"),
      K3("FT1")},
     "MD;FA;SWT13;SWH13;FT1;FB10367975000;MD$3;FB;FT;",
     SplitOutcome::kSet},
    {"SubHertzShiftMovesNothing",
     -0.9,
     {Press(Event::kResyncRx), K3("FB00432100000"), Wait(10), K3("FA00432100000")},
     "FB;FA00432100000;FA;",
     SplitOutcome::kSet},

    // Without FINE the K3 drops the 1-Hz digit: the rest goes in 1-Hz steps.
    {"HertzDigitDroppedFromVfoATakenOutWithSteps",
     2459.9,
     {Press(Event::kSplitRx), K3("MD2"), K3("FA01296050000"), Wait(250), K3("FA01296052450"),
      Wait(10), K3("FA01296052459"), K3("FT1")},
     "MD;FA;SWT13;SWH13;FT1;FA01296052459;MD$2;FA;UP0;UP0;UP0;UP0;UP0;UP0;UP0;UP0;UP0;FA;FT;",
     SplitOutcome::kSet},
    {"HertzDigitDroppedFromVfoBTakenOutWithSteps",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA01296050000"), Wait(250), K3("FB01296047540"),
      Wait(10), K3("FB01296047541"), K3("FT1")},
     "MD;FA;SWT13;SWH13;FT1;FB01296047541;MD$3;FB;UPB0;FB;FT;",
     SplitOutcome::kSet},
    {"RoundedUpHertzStepsDown",
     2457.0,
     {Press(Event::kResyncRx), K3("FB01296047541"), Wait(10), K3("FA01296050000"), Wait(10),
      K3("FA01296049998")},
     "FB;FA01296049998;FA;DN0;DN0;FA;",
     SplitOutcome::kSet},
    // Reports of each step (the K3 reporting the program's own changes) come before the
    // answer to the read-back.
    {"StepReportsBeforeTheReadBackAreNoFailure",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA01296050000"), Wait(250), K3("FB01296047538"),
      Wait(10), K3("FB01296047539"), K3("FB01296047540"), K3("FB01296047541"), K3("FT1")},
     "MD;FA;SWT13;SWH13;FT1;FB01296047541;MD$3;FB;UPB0;UPB0;UPB0;FB;FT;",
     SplitOutcome::kSet},
    {"ReadBackFarOffIsNotTakenAndNotStepped",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA01296050000"), Wait(250), K3("FB01296047500")},
     "MD;FA;SWT13;SWH13;FT1;FB01296047541;MD$3;FB;",
     SplitOutcome::kNotTaken},
    {"StepsThatDoNotArriveAreNotTaken",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA01296050000"), Wait(250), K3("FB01296047540"),
      Wait(10), K3("FB01296047540"), Wait(1100)},
     "MD;FA;SWT13;SWH13;FT1;FB01296047541;MD$3;FB;UPB0;FB;",
     SplitOutcome::kNotTaken},

    // Reports that do not answer the operation's query draw nothing.
    {"VfoReportBeforeAnyPress",
     2459.9,
     {K3("FA01296050000"), K3("FB01296047541")},
     "",
     SplitOutcome::kNone},
    {"VfoAReportAheadOfTheModeAnswerIsNotTheAnswer",
     2459.9,
     {Press(Event::kSplitTx), K3("FA01296070000"), K3("MD3"), K3("FA01296050000"), Wait(250),
      K3("FB01296047541"), K3("FT1")},
     "MD;FA;SWT13;SWH13;FT1;FB01296047541;MD$3;FB;FT;",
     SplitOutcome::kSet},
    {"RepeatedAnswerActsOnce",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA01296050000"), K3("FA01296050000"), K3("MD3"),
      K3("FA01296050000"), Wait(250), K3("FB01296047541"), K3("FT1")},
     "MD;FA;SWT13;SWH13;FT1;FB01296047541;MD$3;FB;FT;",
     SplitOutcome::kSet},
    {"OperatorTuningAfterSplitDrawsNothing",
     2459.9,
     {Press(Event::kSplitRx), K3("MD3"), K3("FA01296050000"), Wait(250), K3("FA01296052459"),
      K3("FT1"), Wait(300), K3("FA01296052469"), K3("MD3"), K3("FA01296052479"),
      K3("FB01296050010"), K3("FT0"), Wait(2000), K3("FA01296052489")},
     "MD;FA;SWT13;SWH13;FT1;FA01296052459;MD$3;FA;FT;",
     SplitOutcome::kSet},
    {"LateAnswerDrawsNothing",
     2459.9,
     {Press(Event::kSplitTx), Wait(1001), K3("MD3"), K3("FA01296050000")},
     "MD;FA;",
     SplitOutcome::kNoAnswer},
    // Received after the window, but handled before its timer: the window was busy.
    {"AnswerReceivedLateButHandledEarlyDrawsNothing",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3", 1001), K3("FA01296050000", 1001)},
     "MD;FA;",
     SplitOutcome::kNoAnswer},
    {"VfoAnswerReceivedLateDrawsNothing",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA01296050000", 1001)},
     "MD;FA;",
     SplitOutcome::kNoAnswer},
    {"ReadBackReceivedLateSetsNothing",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA01296050000"), Wait(250), K3("FB01296047541", 951)},
     "MD;FA;SWT13;SWH13;FT1;FB01296047541;MD$3;FB;",
     SplitOutcome::kNoAnswer},
    {"RefusedQueryEndsAtTheWindow",
     2459.9,
     {Press(Event::kSplitTx), K3("?"), K3("FA01296050000"), Wait(1000), K3("FA01296050000")},
     "MD;FA;",
     SplitOutcome::kNoAnswer},
    {"RefusalIsNoVfoAnswer",
     2461.3,
     {Press(Event::kResyncRx), K3("?"), Wait(1000)},
     "FB;",
     SplitOutcome::kNoAnswer},
    {"UnansweredReadBackEndsAtTheWindow",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA01296050000"), Wait(1250)},
     "MD;FA;SWT13;SWH13;FT1;FB01296047541;MD$3;FB;",
     SplitOutcome::kNoAnswer},
    // The split is read back: a radio that did not take "FT1;" (VFO B on another band, or
    // a radio that ignores it) leaves the split not taken, never set.
    {"SplitTxWithSplitReadingOffIsNotTaken",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA01296050000"), Wait(250), K3("FB01296047541"),
      K3("FT0")},
     "MD;FA;SWT13;SWH13;FT1;FB01296047541;MD$3;FB;FT;",
     SplitOutcome::kNotTaken},
    {"SplitRxWithTheSplitUnansweredIsNotConfirmed",
     2459.9,
     {Press(Event::kSplitRx), K3("MD2"), K3("FA01296050000"), Wait(250), K3("FA01296052459"),
      K3("?"), Wait(1100)},
     "MD;FA;SWT13;SWH13;FT1;FA01296052459;MD$2;FA;FT;",
     SplitOutcome::kNoAnswer},
    {"ResetReadsTheSplitOff",
     2459.9,
     {Press(Event::kReset), K3("FT0")},
     "RT0;XT0;FT0;FT;",
     SplitOutcome::kSet},
    {"ResetWithTheSplitStillOnIsNotTaken",
     2459.9,
     {Press(Event::kReset), K3("FT1")},
     "RT0;XT0;FT0;FT;",
     SplitOutcome::kNotTaken},
    {"ResetUnansweredEndsAtTheWindow",
     2459.9,
     {Press(Event::kReset), Wait(1100)},
     "RT0;XT0;FT0;FT;",
     SplitOutcome::kNoAnswer},
    {"ResetAbandonsTheOperation",
     2459.9,
     {Press(Event::kSplitTx), Press(Event::kReset), K3("MD3"), K3("FA01296050000"), K3("FT0")},
     "MD;FA;RT0;XT0;FT0;FT;",
     SplitOutcome::kSet},
    {"AnotherPressTakesOver",
     2459.9,
     {Press(Event::kSplitTx), Press(Event::kSplitRx), K3("MD3"), K3("FA01296050000"), Wait(250),
      K3("FA01296052459"), K3("FT1")},
     "MD;FA;MD;FA;SWT13;SWH13;FT1;FA01296052459;MD$3;FA;FT;",
     SplitOutcome::kSet},

    // Reports that are not two letters and eleven digits are no answer.
    {"NoisyVfoAReport",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA0129605x000"), Wait(1000)},
     "MD;FA;",
     SplitOutcome::kNoAnswer},
    {"NoisyVfoBReport",
     2459.9,
     {Press(Event::kResyncRx), K3("FB01296 47541"), Wait(1000)},
     "FB;",
     SplitOutcome::kNoAnswer},
    {"CutOffReport",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA0129605"), Wait(1000)},
     "MD;FA;",
     SplitOutcome::kNoAnswer},
    {"ReportWithTrailingNoise",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA01296050000\n"), Wait(1000)},
     "MD;FA;",
     SplitOutcome::kNoAnswer},
    {"SignedReport",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA-1296050000"), Wait(1000)},
     "MD;FA;",
     SplitOutcome::kNoAnswer},

    // Frequencies the eleven digits cannot carry are never sent; nor is a shift that is
    // no 32-bit number of hertz.
    {"SplitTxBelowZero",
     2459.9,
     {Press(Event::kSplitTx), K3("MD3"), K3("FA00000000100")},
     "MD;FA;",
     SplitOutcome::kNoCommand},
    {"SplitRxAboveElevenDigits",
     10.0,
     {Press(Event::kSplitRx), K3("MD3"), K3("FA99999999995")},
     "MD;FA;",
     SplitOutcome::kNoCommand},
    {"ResyncBelowZero",
     -2459.9,
     {Press(Event::kResyncRx), K3("FB00000000100")},
     "FB;",
     SplitOutcome::kNoCommand},
    {"SplitRxAtZero",
     -100.0,
     {Press(Event::kSplitRx), K3("MD3"), K3("FA00000000100"), Wait(1000), K3("FA00000000000"),
      K3("FT1")},
     "MD;FA;SWT13;SWH13;FT1;FA00000000000;MD$3;FA;FT;",
     SplitOutcome::kSet},
    {"ShiftNotANumber",
     std::numeric_limits<double>::quiet_NaN(),
     {Press(Event::kSplitTx), K3("MD3"), K3("FA01296050000")},
     "MD;FA;",
     SplitOutcome::kNoCommand},
    {"ShiftOutOfRange",
     3e9,
     {Press(Event::kResyncRx), K3("FB01296050000")},
     "FB;",
     SplitOutcome::kNoCommand},
};

class ReportTest : public SplitResyncTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportTest, OnlyTheAnswerToTheQueryActs) {
  const ReportCase& c = GetParam();
  doppler.CurrentDoppler = c.current_doppler;
  for (const Event& e : c.events) {
    switch (e.kind) {
      case Event::kSplitTx:
        split.OnSplitTx();
        break;
      case Event::kSplitRx:
        split.OnSplitRx();
        break;
      case Event::kResyncRx:
        split.OnResyncRx();
        break;
      case Event::kReset:
        split.OnReset();
        break;
      case Event::kK3:
        K3(e.response, e.ms);
        break;
      case Event::kWait:
        Wait(e.ms);
        break;
    }
  }
  Wait(5000);
  EXPECT_EQ(port.Written(), c.written);
  EXPECT_EQ(split.Outcome(), c.outcome);
  EXPECT_FALSE(split.Busy());
  EXPECT_FALSE(doppler.StepsHeld);
  EXPECT_EQ(time.loop.RunningTimers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportTest, ::testing::ValuesIn(kReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The K3 reporting the program's own changes (auto-information) once fed them back:
// each report of a split moved VFO A again, and Split TX and Resync RX answered each
// other's changes. Now a hundred rounds of such reports draw nothing.
TEST_F(SplitResyncTest, ReportsOfTheProgramsOwnChangesDrawNothing) {
  doppler.CurrentDoppler = 2459.9;
  split.OnSplitTx();
  K3("MD3");
  K3("FA01296050000");
  Wait(250);
  K3("FB01296047541");
  split.OnResyncRx();
  K3("FB01296047541");
  Wait(10);
  K3("FA01296050000");
  const std::string after_both = port.Written();
  for (int round = 0; round < 100; ++round) {
    Wait(20);
    K3("FB01296047541");
    K3("MD3");
    K3("FA01296050000");
  }
  EXPECT_EQ(port.Written(), after_both);
}

TEST_F(SplitResyncTest, OnlySplitTxRebasesAppliedDopplerAtThePress) {
  doppler.AppliedDoppler = 100.0;
  doppler.CurrentDoppler = 2459.9;
  doppler.DopplerOwed = 300;  // steps of a large jump still to go out
  split.OnSplitRx();
  split.OnResyncRx();
  split.OnReset();
  EXPECT_EQ(doppler.AppliedDoppler, 100.0);
  EXPECT_EQ(doppler.DopplerOwed, 300);
  split.OnSplitTx();  // before any answer of the K3
  EXPECT_EQ(doppler.AppliedDoppler, 2459.9);
  // The receive frequency the K3 reports becomes the new starting point: steps owed
  // from before the press would move it off the echo.
  EXPECT_EQ(doppler.DopplerOwed, 0);
  K3("MD3");
  K3("FA01296050000");
  EXPECT_EQ(doppler.AppliedDoppler, 2459.9);
}

// The echo test in the order docs/operating.md gives: Split TX, then Doppler Sync ticked
// 40 s later at 10 GHz. Sync counts from the press, so its first steps catch up the drift
// since then and the echo lands on VFO A; unticked and ticked again (after tuning by hand),
// it counts from the tick.
TEST_F(SplitResyncTest, SyncTickedAfterSplitTxCountsFromThePress) {
  Settings settings;
  settings.Frequency = 10368e6;
  settings.Latitudine = 45.4625;
  settings.Longitudine = 8.0;
  settings.PreciseEphemeris = kPreciseOff;
  bool sync_on = false;
  testing::FakeDopplerView doppler_view;
  testing::FakeAstronomyWorker worker;
  DopplerTracker tracker(doppler, link, settings, sync_on, time.clock, time.loop, doppler_view,
                         port, worker);
  const auto net_steps = [&] {
    long net = 0;
    for (std::size_t at = 0; (at = port.Written().find("0;", at)) != std::string::npos; at += 2) {
      if (at >= 2 && port.Written().compare(at - 2, 2, "UP") == 0)
        ++net;
      if (at >= 2 && port.Written().compare(at - 2, 2, "DN") == 0)
        --net;
    }
    return net;
  };
  tracker.OnTimer();
  split.OnSplitTx();
  const double at_press = doppler.CurrentDoppler;
  K3("MD3");
  K3("FA10368100000");
  Wait(300);
  char read_back[32];
  std::snprintf(read_back, sizeof read_back, "FB%011lld",
                10368100000LL - static_cast<long long>(std::trunc(at_press)));
  K3(read_back);
  for (int i = 0; i < 80; ++i) {  // 40 s, the box unticked
    Wait(500);
    tracker.OnTimer();
  }
  EXPECT_EQ(net_steps(), 0) << "nothing moves while the box is unticked";
  const double drift = doppler.CurrentDoppler - at_press;
  ASSERT_GT(std::fabs(drift), 20.0) << "40 s at 10 GHz";

  sync_on = true;
  Wait(500);
  tracker.OnTimer();
  EXPECT_LE(std::fabs(net_steps() - (doppler.CurrentDoppler - at_press)), 1.0)
      << "the drift since the press, in the first run of steps";

  sync_on = false;  // the operator tunes by hand meanwhile
  for (int i = 0; i < 20; ++i) {
    Wait(500);
    tracker.OnTimer();
  }
  const long before_retick = net_steps();
  const double at_retick = doppler.CurrentDoppler;
  sync_on = true;
  Wait(500);
  tracker.OnTimer();
  EXPECT_LE(std::fabs(net_steps() - before_retick - (doppler.CurrentDoppler - at_retick)), 1.0)
      << "ticked again: from the tick";
}

// A split puts receive less transmit between the VFOs: the echo's shift in the own echo and
// constant-on-Moon modes (+D_me less -D_me), the DX signal's in the DX mode; Split TX
// re-bases the transmit account too, and VFO B's steps wait while it sets VFO B.
TEST_F(SplitResyncTest, SplitsPutTheModesSeparationBetweenTheVfos) {
  struct Case {
    const char* name;
    double receive, transmit;
    const char* vfo_b;  // Split TX from VFO A on 1296050000 Hz
  };
  const Case cases[] = {
      {"own echo", 2459.9, 0.0, "FB01296047541;"},
      {"DX", 1000.4, 0.0, "FB01296049000;"},
      {"constant on Moon", 1229.95, -1229.95, "FB01296047541;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doppler = DopplerState{};
    doppler.CurrentDoppler = c.receive;
    doppler.CurrentTransmitDoppler = c.transmit;
    doppler.TransmitOwed = 40;
    split.OnSplitTx();
    EXPECT_EQ(doppler.AppliedTransmitDoppler, c.transmit);
    EXPECT_EQ(doppler.TransmitOwed, 0);
    K3("MD3");
    K3("FA01296050000");
    EXPECT_TRUE(doppler.TransmitStepsHeld);
    EXPECT_FALSE(doppler.StepsHeld);
    Wait(250);
    EXPECT_NE(port.Written().find(c.vfo_b), std::string::npos) << port.Written();
    K3(std::string(c.vfo_b).substr(0, 13));
    K3("FT1");
    EXPECT_EQ(split.Outcome(), SplitOutcome::kSet);
    EXPECT_FALSE(doppler.TransmitStepsHeld);
  }
}

// Doppler Sync must not step VFO A between a set and its read-back: the step would be
// taken for the dropped hertz and stepped out again, or be overwritten by the set.
TEST_F(SplitResyncTest, DopplerStepsAreHeldWhileVfoAIsSetAndReadBack) {
  doppler.CurrentDoppler = 2459.9;
  split.OnSplitRx();
  K3("MD3");
  EXPECT_FALSE(doppler.StepsHeld);
  K3("FA01296050000");
  EXPECT_TRUE(doppler.StepsHeld);
  Wait(250);
  K3("FA01296052450");
  EXPECT_TRUE(doppler.StepsHeld);
  Wait(10);
  K3("FA01296052459");
  EXPECT_FALSE(doppler.StepsHeld);

  split.OnSplitTx();  // sets VFO B only
  K3("MD3");
  K3("FA01296052459");
  EXPECT_FALSE(doppler.StepsHeld);
  Wait(250);
  K3("FB01296050000");
  EXPECT_FALSE(doppler.StepsHeld);

  split.OnResyncRx();  // no answer: the hold ends with the window
  K3("FB01296050000");
  EXPECT_TRUE(doppler.StepsHeld);
  Wait(1000);
  EXPECT_FALSE(doppler.StepsHeld);
  EXPECT_EQ(split.Outcome(), SplitOutcome::kNoAnswer);
}

// The query may wait behind the switches of an earlier set-up: its window counts from
// the moment it goes out, and a report before that is not its answer.
TEST_F(SplitResyncTest, QueryWaitingBehindASwitchAwaitsFromItsWrite) {
  doppler.CurrentDoppler = 2459.9;
  pacer.Send("MD2;SWT11;MD2;SWT11;");
  split.OnSplitTx();
  K3("MD2");
  K3("FA01296040000");
  Wait(200);
  EXPECT_EQ(port.Written(), "MD2;SWT11;MD2;SWT11;MD;FA;");
  Wait(900);
  K3("MD2");
  K3("FA01296050000");
  Wait(250);
  K3("FB01296047541");
  K3("FT1");
  EXPECT_EQ(port.Written(), "MD2;SWT11;MD2;SWT11;MD;FA;SWT13;SWH13;FT1;FB01296047541;MD$2;FB;FT;");
  EXPECT_EQ(split.Outcome(), SplitOutcome::kSet);
}

TEST_F(SplitResyncTest, EachOutcomeIsNotedInTheCatTrace) {
  doppler.CurrentDoppler = 2459.9;
  split.OnSplitTx();
  K3("MD3");
  K3("FA01296050000");
  Wait(250);
  K3("FB01296047540");
  Wait(10);
  K3("FB01296047541");
  K3("FT1");
  split.OnSplitRx();
  K3("?");
  Wait(1000);
  split.OnResyncRx();
  K3("FB01296047541");
  Wait(250);
  K3("FA01296049000");
  split.OnSplitTx();
  split.OnReset();
  EXPECT_EQ(Notes(), (std::vector<std::string>{
                         "Split TX: VFO B set to 1296047541 Hz with 1-Hz steps; split on",
                         "Split RX: no answer to \"MD;FA;\" within 1000 ms; the K3 refused 1 "
                         "command(s) meanwhile (\"?;\")",
                         "Resync RX: VFO A reads 1296049000 Hz, not the 1296050000 Hz set",
                         "Split TX: abandoned for Reset",
                     }));
}

// The status line says how each ended, as the trace does: a split the K3 did not take is
// said not taken, never set.
TEST_F(SplitResyncTest, EachOutcomeIsSaidOnTheStatusLine) {
  std::vector<std::string> said;
  split.ReportTo([&said](const std::string& text) { said.push_back(text); });
  doppler.CurrentDoppler = 2459.9;
  split.OnSplitTx();
  K3("MD3");
  K3("FA00432065000");
  Wait(250);
  K3("FB00432062541");
  K3("FT0");
  split.OnReset();
  K3("FT0");
  EXPECT_EQ(said, (std::vector<std::string>{
                      "Split TX: VFO B set to 432062541 Hz; split not taken: the K3 reads \"FT0\"",
                      "Reset: RIT and XIT off; split off",
                  }));
}

TEST_F(SplitResyncTest, AModeCommandTooLongForTheSplitCommandIsLeftOff) {
  doppler.CurrentDoppler = 2459.9;
  const std::string fits = "MD" + std::string(65, '3');  // "MD$" and 65 digits and ";": 69
  split.OnSplitTx();
  K3(fits);
  K3("FA01296050000");
  Wait(1500);
  split.OnSplitTx();
  K3("MD" + std::string(66, '3'));
  K3("FA01296050000");
  Wait(1500);
  EXPECT_EQ(port.Written(), "MD;FA;SWT13;SWH13;FT1;FB01296047541;MD$" + std::string(65, '3') +
                                ";FB;MD;FA;SWT13;SWH13;FT1;FB01296047541;FB;");
}

}  // namespace
}  // namespace orvalin
