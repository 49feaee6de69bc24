#include "radio/cat_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_link_view.h"
#include "fakes/fake_serial_port.h"

namespace orvalin {
namespace {

using namespace std::string_literals;

class RecordingReports : public FrequencyReportHandler {
 public:
  void OnFrequencyA(std::string_view response) override { a.emplace_back(response); }
  void OnFrequencyB(std::string_view response) override { b.emplace_back(response); }
  std::vector<std::string> a, b;
};

struct DispatchCase {
  const char* name = "";
  std::string response;  // without ";"
  int wanted_vox = 0;
  bool vox_asked = false;  // a set-up's "VX;" awaits its answer
  // Expected afterwards.
  std::optional<std::string> speed_text;  // shown with CwSpeed; nullopt: no speed shown
  int cw_speed = 0;                       // CwSpeed (starts at 0)
  bool poll_pending = true;
  bool buttons_enabled = false;
  std::string last_mode = "MD$2;";  // LastModeCommand (starts "MD$2;")
  std::string written;              // to the port
  bool vox_still_asked = false;
  std::vector<std::string> reports_a, reports_b;
};

class CatDispatcherTest : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(CatDispatcherTest, ActsOnResponse) {
  const DispatchCase& c = GetParam();
  testing::FakeLinkView view;
  testing::FakeSerialPort port;
  port.Open("Com1", 38400);
  RecordingReports reports;
  LinkState state;
  state.SpeedPollPending = true;
  state.WantedVox = c.wanted_vox;
  state.VoxAnswerPending = c.vox_asked;
  state.LastModeCommand = "MD$2;";

  CatChunk chunk;
  c.response.copy(chunk.Data.data(), c.response.size());
  chunk.Count = static_cast<std::int32_t>(c.response.size());
  chunk.Data[chunk.Count] = ';';
  OnCatReceived(chunk, state, view, port, reports);

  EXPECT_EQ(view.speed_text, c.speed_text);
  EXPECT_EQ(view.speed_reports, c.speed_text ? 1 : 0);
  EXPECT_EQ(view.speed, c.cw_speed);
  EXPECT_EQ(state.CwSpeed, c.cw_speed);
  EXPECT_EQ(state.SpeedPollPending, c.poll_pending);
  EXPECT_EQ(view.mode_button_enables, c.buttons_enabled ? 1 : 0);
  EXPECT_EQ(state.LastModeCommand, c.last_mode);
  EXPECT_EQ(port.Written(), c.written);
  EXPECT_EQ(state.VoxAnswerPending, c.vox_still_asked);
  EXPECT_EQ(reports.a, c.reports_a);
  EXPECT_EQ(reports.b, c.reports_b);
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

// The answer to a set-up's VOX query.
DispatchCase Vox(const char* name, std::string response, int wanted, std::string written,
                 bool still_asked = false) {
  return Acts(name, std::move(response), [&](DispatchCase& c) {
    c.wanted_vox = wanted;
    c.vox_asked = true;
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
    ::testing::Values(Speed("Speed20ShowsDigitsAsSent", "KS020", "020", 20),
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
                           }),
                      Acts("ModeGivesVfoBCommand", "MD3", [](auto& c) { c.last_mode = "MD$3;"; }),
                      Acts("BareModeGivesBareCommand", "MD", [](auto& c) { c.last_mode = "MD$;"; }),
                      Vox("VoxOffWantedOnTurnsItOver", "VX0", 1, "SWH09;"),
                      Vox("VoxOnWantedOnIsLeft", "VX1", 1, ""),
                      Vox("VoxOnWantedOffTurnsItOver", "VX1", 0, "SWH09;"),
                      Vox("VoxOffWantedOffIsLeft", "VX0", 0, ""),
                      Vox("VoxOtherValueIsLeftAndAnswerAwaited", "VX2", 0, "", true),
                      UnaskedVox("UnaskedVoxOnIsLeft", "VX1", 0),
                      UnaskedVox("UnaskedVoxOffIsLeft", "VX0", 1),
                      Acts("FrequencyAGoesToSplitHandling", "FA01296050000",
                           [](auto& c) {
                             c.buttons_enabled = true;
                             c.reports_a = {"FA01296050000"};
                           }),
                      Acts("FrequencyBGoesToResyncHandling", "FB01296047541",
                           [](auto& c) {
                             c.buttons_enabled = true;
                             c.reports_b = {"FB01296047541"};
                           }),
                      Ignored("LineFeedInFrontIsDropped", "\nKS020"),
                      Ignored("LettersNotAtStartAreDropped", "SKS020"),
                      Ignored("LowerCaseIsDropped", "ks020"), Ignored("ErrorReplyIsDropped", "?"),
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
  testing::FakeLinkView view;
  testing::FakeSerialPort port;
  port.Open("Com1", 38400);
  RecordingReports reports;
  LinkState state;
  const auto deliver = [&](int times, std::string_view response) {
    for (int i = 0; i < times; ++i) {
      CatChunk chunk = ChunkOf(response);
      OnCatReceived(chunk, state, view, port, reports);
    }
  };

  deliver(100, "VX1");  // before any set-up
  EXPECT_EQ(port.writes, std::vector<std::string>{});

  AskForVox(state, port, 0);
  deliver(100, "VX1");
  EXPECT_EQ(port.writes, (std::vector<std::string>{"VX;", "SWH09;"}));

  AskForVox(state, port, 1);
  deliver(100, "VX0");
  deliver(100, "VX1");
  EXPECT_EQ(port.writes, (std::vector<std::string>{"VX;", "SWH09;", "VX;", "SWH09;"}));
}

// Chunks come only from the cutter, but a Count outside Data must not write past it.
TEST(CatDispatcherBadChunk, CountOutsideDataIsDropped) {
  testing::FakeLinkView view;
  testing::FakeSerialPort port;
  RecordingReports reports;
  LinkState state;
  for (std::int32_t count : {-1, 4000, 1 << 30}) {
    CatChunk chunk;
    chunk.Data.fill('K');
    chunk.Count = count;
    OnCatReceived(chunk, state, view, port, reports);
  }
  EXPECT_EQ(view.speed_reports, 0);
  EXPECT_EQ(view.mode_button_enables, 0);
  EXPECT_TRUE(port.writes.empty());
}

}  // namespace
}  // namespace orvalin
