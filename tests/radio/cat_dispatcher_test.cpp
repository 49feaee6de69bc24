#include "radio/cat_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_link_view.h"
#include "fakes/fake_serial_port.h"

namespace orvalin {
namespace {

using namespace std::string_literals;

class RecordingReports : public FrequencyReportHandler {
 public:
  void OnFrequencyA(std::string_view response, UtcNow) override { a.emplace_back(response); }
  void OnFrequencyB(std::string_view response, UtcNow) override { b.emplace_back(response); }
  void OnMode(std::string_view response, UtcNow) override { modes.emplace_back(response); }
  void OnRefusal(UtcNow) override { ++refusals; }
  std::vector<std::string> a, b, modes;
  int refusals = 0;
};

constexpr UtcNow kAsked{1797388822, 100};  // when a set-up's "VX;" went out

// `ms` after the VOX query went out.
UtcNow AfterQuery(long ms) {
  testing::FakeClock clock;
  clock.now = kAsked;
  clock.AdvanceMs(ms);
  return clock.now;
}

// The port behind a pacer, on a loop whose time the tests move by hand.
struct LinkBench {
  LinkBench() { port.Open("Com1", 38400); }
  testing::FakeLinkView view;
  testing::FakeSerialPort port;
  testing::FakeEventLoop loop;
  LinkState state;
  CatPacer pacer{port, loop, state};
  RecordingReports reports;
};

struct DispatchCase {
  const char* name = "";
  std::string response;  // without ";"
  int wanted_vox = 0;
  bool vox_asked = false;      // a set-up's "VX;" went out at kAsked
  long received_after_ms = 5;  // the response's last byte came this long after kAsked
  // Expected afterwards.
  std::optional<std::string> speed_text;  // shown with CwSpeed; nullopt: no speed shown
  int cw_speed = 0;                       // CwSpeed (starts at 0)
  bool poll_pending = true;
  bool buttons_enabled = false;
  std::string last_mode = "MD$2;";  // LastModeCommand (starts "MD$2;")
  std::string written;              // to the port
  bool vox_still_asked = false;
  std::vector<std::string> reports_a, reports_b, modes;
  int refusals = 0;
  std::optional<std::int64_t> vfo_a, vfo_b;  // LinkState's VFOs (none at first)
};

class CatDispatcherTest : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(CatDispatcherTest, ActsOnResponse) {
  const DispatchCase& c = GetParam();
  LinkBench b;
  LinkState& state = b.state;
  state.SpeedPolling.OnPortOpened();
  state.WantedVox = c.wanted_vox;
  if (c.vox_asked)
    state.VoxAnswer.Start(kAsked);
  state.LastModeCommand = "MD$2;";

  CatChunk chunk;
  c.response.copy(chunk.Data.data(), c.response.size());
  chunk.Count = static_cast<std::int32_t>(c.response.size());
  chunk.Data[chunk.Count] = ';';
  chunk.Received = AfterQuery(c.received_after_ms);
  OnCatReceived(chunk, state, b.view, b.pacer, b.reports);

  EXPECT_EQ(b.view.speed_text, c.speed_text);
  EXPECT_EQ(b.view.speed_reports, c.speed_text ? 1 : 0);
  EXPECT_EQ(b.view.speed, c.cw_speed);
  EXPECT_EQ(state.CwSpeed, c.cw_speed);
  EXPECT_EQ(state.SpeedPolling.Pending(), c.poll_pending);
  EXPECT_EQ(b.view.mode_button_enables, c.buttons_enabled ? 1 : 0);
  EXPECT_EQ(state.LastModeCommand, c.last_mode);
  EXPECT_EQ(b.port.Written(), c.written);
  EXPECT_EQ(state.VoxAnswer.Awaited(), c.vox_still_asked);
  EXPECT_EQ(b.reports.a, c.reports_a);
  EXPECT_EQ(b.reports.b, c.reports_b);
  EXPECT_EQ(b.reports.modes, c.modes);
  EXPECT_EQ(b.reports.refusals, c.refusals);
  EXPECT_EQ(state.Readings.vfo_a_hz.value, c.vfo_a);
  EXPECT_EQ(state.Readings.vfo_b_hz.value, c.vfo_b);
}

// A response that changes nothing: every expectation at its starting value.
DispatchCase Ignored(const char* name, std::string response) {
  DispatchCase c;
  c.name = name;
  c.response = std::move(response);
  return c;
}

// A response and what it changes.
DispatchCase Acts(const char* name, std::string response,
                  const std::function<void(DispatchCase&)>& changes) {
  DispatchCase c = Ignored(name, std::move(response));
  changes(c);
  return c;
}

DispatchCase Speed(const char* name, std::string response, std::string shown, int speed) {
  return Acts(name, std::move(response), [&](DispatchCase& c) {
    c.speed_text = shown;
    c.cw_speed = speed;
    c.poll_pending = false;
    c.buttons_enabled = true;
  });
}

// The answer to a set-up's VOX query, `after_ms` after it went out.
DispatchCase Vox(const char* name, std::string response, int wanted, std::string written,
                 bool still_asked = false, long after_ms = 5) {
  return Acts(name, std::move(response), [&](DispatchCase& c) {
    c.wanted_vox = wanted;
    c.vox_asked = true;
    c.received_after_ms = after_ms;
    c.written = written;
    c.vox_still_asked = still_asked;
  });
}

// A VOX report nobody asked for.
DispatchCase UnaskedVox(const char* name, std::string response, int wanted) {
  return Acts(name, std::move(response), [&](DispatchCase& c) { c.wanted_vox = wanted; });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatDispatcherTest,
    ::testing::Values(
        Speed("Speed20ShowsDigitsAsSent", "KS020", "020", 20),
        // The window's slider stops at its top; the speed stays what was sent.
        Speed("Speed60IsShownAsSent", "KS060", "060", 60),
        Speed("SpeedWithoutDigitsIsZero", "KS", "", 0),
        Speed("ZeroByteEndsTheText",
              "KS0\0"s
              "20",
              "0", 0),
        // The tests run in order on the text as the earlier ones left it.
        Acts("SpeedLettersThenModeLetters", "KSMD3",
             [](auto& c) {
               c.speed_text = "MD3";
               c.poll_pending = false;
               c.buttons_enabled = true;
               c.last_mode = "MD$3;";
               c.modes = {"MD3"};
             }),
        Acts("ModeGivesVfoBCommand", "MD3",
             [](auto& c) {
               c.last_mode = "MD$3;";
               c.modes = {"MD3"};
             }),
        Acts("BareModeGivesBareCommand", "MD",
             [](auto& c) {
               c.last_mode = "MD$;";
               c.modes = {"MD"};
             }),
        Ignored("VfoBModeIsNotVfoAMode", "MD$3"),
        Vox("VoxOffWantedOnTurnsItOver", "VX0", 1, "SWH09;"),
        Vox("VoxOnWantedOnIsLeft", "VX1", 1, ""),
        Vox("VoxOnWantedOffTurnsItOver", "VX1", 0, "SWH09;"),
        Vox("VoxOffWantedOffIsLeft", "VX0", 0, ""),
        Vox("VoxOtherValueIsLeftAndAnswerAwaited", "VX2", 0, "", true),
        Vox("VoxAtTheEndOfTheWindowIsTheAnswer", "VX1", 0, "SWH09;", false, 1000),
        // The K3 refused the query, or never answered: the wait ends at the
        // window, and a report after it is the K3's state, not an answer.
        Vox("LateVoxEndsTheWaitAndIsLeft", "VX1", 0, "", false, 1001),
        // Sent before the query went out (auto-information): not its answer.
        Vox("EarlierVoxIsLeftAndAnswerAwaited", "VX1", 0, "", true, -1),
        UnaskedVox("UnaskedVoxOnIsLeft", "VX1", 0), UnaskedVox("UnaskedVoxOffIsLeft", "VX0", 1),
        Acts("FrequencyAGoesToSplitHandling", "FA01296050000",
             [](auto& c) {
               c.buttons_enabled = true;
               c.reports_a = {"FA01296050000"};
               c.vfo_a = 1'296'050'000;
             }),
        Acts("FrequencyBGoesToResyncHandling", "FB01296047541",
             [](auto& c) {
               c.buttons_enabled = true;
               c.reports_b = {"FB01296047541"};
               c.vfo_b = 1'296'047'541;
             }),
        // Noise is handed on (the split handling reads nothing from it), but
        // is not what the program knows of the VFO.
        Acts("NoisyFrequencyIsNoKnownVfo", "FA0129605x000",
             [](auto& c) {
               c.buttons_enabled = true;
               c.reports_a = {"FA0129605x000"};
             }),
        Acts("RefusalIsNoDataButGoesToSplitHandling", "?", [](auto& c) { c.refusals = 1; }),
        Acts("RefusalIsNoVoxAnswer", "?",
             [](auto& c) {
               c.vox_asked = true;
               c.vox_still_asked = true;
               c.refusals = 1;
             }),
        Ignored("RefusalAfterNoiseIsNoRefusal", "\n?"),
        Ignored("LineFeedInFrontIsDropped", "\nKS020"),
        Ignored("LettersNotAtStartAreDropped", "SKS020"), Ignored("LowerCaseIsDropped", "ks020"),
        Ignored("EmptyResponseIsDropped", "")),
    [](const auto& info) { return std::string(info.param.name); });

CatChunk ChunkOf(std::string_view response) {
  CatChunk chunk;
  response.copy(chunk.Data.data(), response.size());
  chunk.Count = static_cast<std::int32_t>(response.size());
  chunk.Data[chunk.Count] = ';';
  return chunk;
}

// A K3 repeating its VOX report (a fast link, auto-information) gets VOX turned over once
// per set-up that asked, however many reports follow.
TEST(CatDispatcherVox, RepeatedReportsTurnVoxOverOncePerQuery) {
  LinkBench b;
  testing::FakeClock clock;
  clock.now = kAsked;
  const auto deliver = [&](int times, std::string_view response) {
    for (int i = 0; i < times; ++i) {
      CatChunk chunk = ChunkOf(response);
      chunk.Received = clock.now;
      OnCatReceived(chunk, b.state, b.view, b.pacer, b.reports);
    }
  };

  deliver(100, "VX1");  // before any set-up
  EXPECT_EQ(b.port.writes, std::vector<std::string>{});

  AskForVox(b.state, b.pacer, clock, 0);
  deliver(100, "VX1");
  EXPECT_EQ(b.port.writes, (std::vector<std::string>{"VX;", "SWH09;"}));

  clock.AdvanceMs(200);  // past the switch's gap
  b.loop.Advance(std::chrono::milliseconds(200));
  AskForVox(b.state, b.pacer, clock, 1);
  deliver(100, "VX0");
  deliver(100, "VX1");
  EXPECT_EQ(b.port.writes, (std::vector<std::string>{"VX;", "SWH09;", "VX;", "SWH09;"}));
}

// The VOX query may wait behind a set-up's switch taps: reports that come meanwhile are
// not its answer, and the window counts from the moment it goes out.
TEST(CatDispatcherVox, QueryWaitingBehindASwitchAwaitsFromItsWrite) {
  LinkBench b;
  testing::FakeClock clock;
  clock.now = kAsked;
  const auto deliver = [&](std::string_view response) {
    CatChunk chunk = ChunkOf(response);
    chunk.Received = clock.now;
    OnCatReceived(chunk, b.state, b.view, b.pacer, b.reports);
  };
  b.pacer.Send("MD3;SWT11;");
  AskForVox(b.state, b.pacer, clock, 1);
  deliver("VX0");  // unasked: the query waits yet
  EXPECT_FALSE(b.state.VoxAnswer.Awaited());
  clock.AdvanceMs(900);
  b.loop.Advance(std::chrono::milliseconds(900));  // the query goes out now
  EXPECT_EQ(b.port.writes, (std::vector<std::string>{"MD3;SWT11;", "VX;"}));
  clock.AdvanceMs(950);
  deliver("VX0");
  EXPECT_EQ(b.port.writes, (std::vector<std::string>{"MD3;SWT11;", "VX;", "SWH09;"}));
}

// Chunks come only from the cutter, but a Count outside Data must not write past it.
TEST(CatDispatcherBadChunk, CountOutsideDataIsDropped) {
  LinkBench b;
  for (std::int32_t count : {-1, 4000, 1 << 30}) {
    CatChunk chunk;
    chunk.Data.fill('K');
    chunk.Count = count;
    OnCatReceived(chunk, b.state, b.view, b.pacer, b.reports);
  }
  EXPECT_EQ(b.view.speed_reports, 0);
  EXPECT_EQ(b.view.mode_button_enables, 0);
  EXPECT_TRUE(b.port.writes.empty());
}

}  // namespace
}  // namespace orvalin
