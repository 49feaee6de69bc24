#include "audio/cq_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_serial_port.h"
#include "fakes/fake_sound_output.h"
#include "fakes/fake_status_view.h"
#include "radio/k3_commands.h"
#include "wav_builder.h"

namespace orvalin {
namespace {

using testing::Bytes;
using testing::Pattern;
using testing::PcmWav;

const std::string kUp(k3::kMenu53Up);
const std::string kTx(k3::kKeyTransmitter);
const std::string kRx(k3::kCqStop);
const std::string kSwitch(k3::kStopSwitch);
const std::string kGasp(k3::kReceive);

// 100 frames at 8 kHz play in 12.5 ms, counted as 13; the margin comes on top.
constexpr auto kDeadline = std::chrono::milliseconds(13) + kCqDeadlineMargin;

struct Station {
  Station() {
    port.Open("pty", 38400);
    settings.FileName = "CQ.wav";
    settings.AudioDevice = 0;
    files.files["CQ.wav"].bytes = PcmWav({}, samples);
  }
  Bytes samples = Pattern(200, 3);
  testing::FakeSerialPort port;
  testing::FakeSoundOutput sound;
  testing::FakeFileSystem files;
  testing::FakeStatusView notices;
  testing::FakeEventLoop loop;
  Settings settings;
  int keying_changes = 0;
  CqPlayer player{port, sound, files, notices, loop, settings, [this] { ++keying_changes; }};

  // What the operator was told on the status line, in order (not the clearings).
  std::vector<std::string> Told() const {
    std::vector<std::string> told;
    if (const auto it = notices.parts.find(std::string(kCqStatusPart)); it != notices.parts.end()) {
      for (const std::string& text : it->second) {
        if (!text.empty())
          told.push_back(text);
      }
    }
    return told;
  }
};

enum class Step {
  kCqSsb,
  kStop,
  kFinish,          // the recording has played to its end
  kFail,            // the device fails while playing
  kRunLoop,         // the user-interface thread handles what was posted
  kShutdown,        // the main window closes
  kStall,           // the device's thread gets stuck in a write: it no longer answers Stop
  kAlmostDeadline,  // the event loop's time reaches 1 ms short of the CQ's deadline
  kLastMillisecond,
  kLinkLost,  // the K3's cable is pulled: the port is closed, then the player told
  kLinkBack,  // the port is open again, and the player told
};

void Take(Station& s, Step step) {
  switch (step) {
    case Step::kCqSsb:
      s.player.OnCqSsb();
      break;
    case Step::kStop:
      s.player.OnStop();
      break;
    case Step::kFinish:
      s.sound.Finish(true);
      break;
    case Step::kFail:
      s.sound.Finish(false);
      break;
    case Step::kRunLoop:
      s.loop.RunPending();
      break;
    case Step::kShutdown:
      s.player.Shutdown();
      break;
    case Step::kStall:
      s.sound.stuck = true;
      break;
    case Step::kAlmostDeadline:
      s.loop.Advance(kDeadline - std::chrono::milliseconds(1));
      break;
    case Step::kLastMillisecond:
      s.loop.Advance(std::chrono::milliseconds(1));
      break;
    case Step::kLinkLost:
      s.port.Close();
      s.player.OnLinkLost();
      break;
    case Step::kLinkBack:
      s.port.Open("pty", 38400);
      s.player.OnLinkBack();
      break;
  }
}

struct Case {
  std::string name;
  std::function<void(Station&)> setup;
  std::vector<Step> steps;
  std::vector<std::string> writes;  // to the K3, in order
  std::vector<std::string> messages;
  bool playing_at_end = false;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class CqPlayerCase : public ::testing::TestWithParam<Case> {};

TEST_P(CqPlayerCase, WritesAndTells) {
  const Case& c = GetParam();
  Station s;
  if (c.setup)
    c.setup(s);
  for (Step step : c.steps)
    Take(s, step);
  EXPECT_EQ(s.port.writes, c.writes);
  EXPECT_EQ(s.Told(), c.messages);
  EXPECT_EQ(s.player.CqPlaying(), c.playing_at_end);
  // Whatever happened, a CQ that is not playing holds no device, no deadline, and leaves
  // nothing for a crash to send; a playing one has both.
  if (!c.playing_at_end) {
    EXPECT_FALSE(s.sound.IsOpen());
  }
  EXPECT_EQ(s.loop.RunningTimers() == 1, c.playing_at_end);  // the deadline
  EXPECT_EQ(s.port.dying_gasp, c.playing_at_end ? kGasp : "");
}

void Missing(Station& s) {
  s.settings.FileName = "Missing.wav";
}
auto FileFails(FileError error) {
  return [error](Station& s) { s.files.files["CQ.wav"].error = error; };
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CqPlayerCase,
    ::testing::Values(
        Case{"StopWhenIdle", nullptr, {Step::kStop}, {kSwitch}, {}},
        // The stop sequence cannot reach the K3 through a closed port: "RX;" follows as
        // soon as the link is back, and the status line says what is owed, then that it
        // went.
        Case{"LinkLostWhilePlaying",
             nullptr,
             {Step::kCqSsb, Step::kLinkLost, Step::kLinkBack, Step::kLinkBack},
             {kUp, kTx, kGasp},
             {"CQ SSB cut off by the link's loss: the K3 may still transmit; RX; goes out when "
              "the link returns",
              "The link returned after a CQ SSB was cut off: RX; sent"}},
        Case{"LinkLostWhenIdle", nullptr, {Step::kLinkLost, Step::kLinkBack}, {}, {}},
        Case{"PlayedToItsEnd",
             nullptr,
             {Step::kCqSsb, Step::kFinish, Step::kRunLoop},
             {kUp, kTx, kRx},
             {}},
        Case{"StopDuringCqAndTheCompletionThatFollows",
             nullptr,
             {Step::kCqSsb, Step::kStop, Step::kRunLoop},
             {kUp, kTx, kRx},
             {}},
        Case{"StopAgainAfterTheCq",
             nullptr,
             {Step::kCqSsb, Step::kStop, Step::kRunLoop, Step::kStop},
             {kUp, kTx, kRx, kSwitch},
             {}},
        Case{"CompletionWithNothingPlaying",
             nullptr,
             {Step::kCqSsb, Step::kFinish, Step::kStop, Step::kRunLoop},
             {kUp, kTx, kRx},
             {}},
        Case{"MissingFile", Missing, {Step::kCqSsb}, {}, {"Missing.wav was not found."}},
        Case{"AccessDenied",
             FileFails(FileError::kAccessDenied),
             {Step::kCqSsb},
             {},
             {"Access to CQ.wav was denied."}},
        Case{"LockedByAnotherProgram",
             FileFails(FileError::kSharingViolation),
             {Step::kCqSsb},
             {},
             {"Encountered a sharing violation while accessing CQ.wav."}},
        Case{"TooLarge",
             FileFails(FileError::kTooLarge),
             {Step::kCqSsb},
             {},
             {"CQ.wav is too large for a CQ recording (over 64 MiB)."}},
        Case{"UnreadableFile",
             FileFails(FileError::kOther),
             {Step::kCqSsb},
             {},
             {"CQ.wav could not be read."}},
        Case{"NoSuchDevice",
             [](Station& s) { s.settings.AudioDevice = 7; },
             {Step::kCqSsb},
             {},
             {"Sound output device 7 cannot play CQ.wav: no such device"}},
        Case{"DeviceRefusesTheFormat",
             [](Station& s) {
               s.settings.AudioDevice = 1;
               s.sound.open_succeeds = false;
             },
             {Step::kCqSsb},
             {},
             {"Sound output device 1 (USB Audio CODEC) cannot play CQ.wav: no such device"}},
        Case{"DeviceRefusesTheBuffer",
             [](Station& s) { s.sound.play_succeeds = false; },
             {Step::kCqSsb},
             {kUp, kTx, kRx},
             {"Sound output device 0 (default) failed while playing CQ.wav: buffer refused"}},
        Case{"DeviceFailsDuringCq",
             nullptr,
             {Step::kCqSsb, Step::kFail, Step::kRunLoop},
             {kUp, kTx, kRx},
             {"Sound output device 0 (default) failed while playing CQ.wav: device unplugged"}},
        Case{"SecondPressDuringCqIgnored",
             nullptr,
             {Step::kCqSsb, Step::kCqSsb},
             {kUp, kTx},
             {},
             true},
        // The notice of a stopped CQ may still be queued when the next CQ starts.
        Case{"LateCompletionLeavesTheNextCqPlaying",
             nullptr,
             {Step::kCqSsb, Step::kStop, Step::kCqSsb, Step::kRunLoop},
             {kUp, kTx, kRx, kUp, kTx},
             {},
             true},
        Case{"DeviceStallsUntilTheDeadline",
             nullptr,
             {Step::kCqSsb, Step::kStall, Step::kAlmostDeadline, Step::kLastMillisecond,
              Step::kRunLoop},
             {kUp, kTx, kRx},
             {"Sound output device 0 (default) did not finish playing CQ.wav within 2.0 s: the "
              "transmitter was returned to receive; the device did not stop; it was "
              "abandoned."}},
        Case{"StalledDeviceKeyedUpToTheDeadline",
             nullptr,
             {Step::kCqSsb, Step::kStall, Step::kAlmostDeadline, Step::kRunLoop},
             {kUp, kTx},
             {},
             true},
        // The device answers Stop, but had not ended the playback by itself.
        Case{"DeviceStillPlayingAtTheDeadline",
             nullptr,
             {Step::kCqSsb, Step::kAlmostDeadline, Step::kLastMillisecond, Step::kRunLoop},
             {kUp, kTx, kRx},
             {"Sound output device 0 (default) did not finish playing CQ.wav within 2.0 s: the "
              "transmitter was returned to receive."}},
        Case{"DeadlineOfACqThatHasEnded",
             nullptr,
             {Step::kCqSsb, Step::kFinish, Step::kRunLoop, Step::kAlmostDeadline,
              Step::kLastMillisecond},
             {kUp, kTx, kRx},
             {}},
        Case{"StopWhileTheDeviceStalls",
             nullptr,
             {Step::kCqSsb, Step::kStall, Step::kStop, Step::kRunLoop, Step::kAlmostDeadline,
              Step::kLastMillisecond},
             {kUp, kTx, kRx},
             {"Sound output device 0 (default) stopped responding while playing CQ.wav: the "
              "device did not stop; it was abandoned"}},
        Case{"ShutdownWhileTheDeviceStalls",
             nullptr,
             {Step::kCqSsb, Step::kStall, Step::kShutdown, Step::kRunLoop},
             {kUp, kTx, kRx},
             {}},
        Case{"ShutdownWhenIdle", nullptr, {Step::kShutdown}, {}, {}},
        Case{"ShutdownDuringCq",
             nullptr,
             {Step::kCqSsb, Step::kShutdown, Step::kRunLoop},
             {kUp, kTx, kRx},
             {}}),
    [](const auto& info) { return info.param.name; });

TEST(CqPlayer, PlaysOnlyTheDataChunkInTheFilesFormat) {
  Station s;
  const Bytes samples = Pattern(30, 5);
  s.settings.AudioDevice = 1;
  s.files.files["CQ.wav"].bytes =
      testing::Riff({testing::Chunk("LIST", Pattern(9, 1)),
                     testing::Chunk("fmt ", testing::FmtBody({.channels = 2, .rate = 22050})),
                     testing::Chunk("data", samples), testing::Chunk("LIST", Pattern(4, 1))});
  s.player.OnCqSsb();
  EXPECT_EQ(s.sound.opened_number, 1);
  EXPECT_EQ(s.sound.opened_format.channels, 2);
  EXPECT_EQ(s.sound.opened_format.samples_per_second, 22050u);
  EXPECT_EQ(s.sound.opened_format.bits_per_sample, 16);
  ASSERT_EQ(s.sound.played.size(), 1u);
  // 30 bytes are 7 whole stereo frames.
  EXPECT_EQ(s.sound.played[0], Bytes(samples.begin(), samples.begin() + 28));
}

// The device is ready before the transmitter is keyed, and the K3 is told to unkey before
// the sound is cut.
TEST(CqPlayer, KeysAfterTheDeviceIsReadyAndUnkeysBeforeTheSoundIsCut) {
  Station s;
  std::vector<std::string> seen;
  s.sound.on_call = [&](const std::string& call) {
    seen.push_back(call + " after " + std::to_string(s.port.writes.size()) + " writes");
  };
  s.player.OnCqSsb();
  s.player.OnStop();
  EXPECT_EQ(seen, (std::vector<std::string>{"Open after 0 writes", "Play after 2 writes",
                                            "Stop after 3 writes", "Close after 3 writes"}));
}

// A device that takes the recording in less than half its length is no sound card (a
// `file` PCM into `null`): said without a box, and cleared by a CQ that takes its time.
TEST(CqPlayer, ADeviceThatTakesTheRecordingTooFastIsReported) {
  Station s;
  s.files.files["CQ.wav"].bytes = PcmWav({}, Pattern(2 * 8000 * 69 / 10, 3));  // 6.9 s
  testing::FakeClock clock;
  std::vector<std::string> notices;
  s.player.OnTooFastDevice(clock, [&](std::string_view text) { notices.emplace_back(text); });
  struct Pace {
    long took_ms;
    bool reported;
  };
  for (const Pace pace : {Pace{0, true}, Pace{3400, true}, Pace{3450, false}, Pace{6950, false}}) {
    notices.clear();
    s.player.OnCqSsb();
    clock.AdvanceMs(pace.took_ms);
    s.sound.Finish(true);
    s.loop.RunPending();
    ASSERT_EQ(notices.size(), 1u) << pace.took_ms;
    EXPECT_EQ(!notices[0].empty(), pace.reported) << pace.took_ms << ": " << notices[0];
    EXPECT_FALSE(s.player.CqPlaying());
  }
  s.player.OnCqSsb();
  s.sound.Finish(true);
  s.loop.RunPending();
  EXPECT_EQ(notices.back(),
            "CQ SSB: Sound output device 0 (default) took the 6.9 s recording in 0.0 s: is it "
            "a sound card?");
}

// Keys and unkeys, with what a crash would send at each write.
class GaspWatchingPort : public testing::FakeSerialPort {
 public:
  bool Write(std::string_view bytes, std::chrono::milliseconds deadline) override {
    seen.push_back(std::string(bytes) + " with gasp " + dying_gasp);
    return FakeSerialPort::Write(bytes, deadline);
  }
  std::vector<std::string> seen;
};

TEST(CqPlayer, ACrashWhileKeyedWouldSendReceive) {
  Station s;
  GaspWatchingPort port;
  port.Open("pty", 38400);
  CqPlayer player(port, s.sound, s.files, s.notices, s.loop, s.settings);
  player.OnCqSsb();
  player.OnStop();
  EXPECT_EQ(port.seen, (std::vector<std::string>{kUp + " with gasp ", kTx + " with gasp " + kGasp,
                                                 kRx + " with gasp " + kGasp}));
  EXPECT_EQ(port.dying_gasp, "");
}

// The window hears of every change of keying (its lamp and Stop follow), and a CQ that
// keys takes the last failure's notice off the status line.
TEST(CqPlayer, TellsEachChangeOfKeyingAndClearsAnOldNotice) {
  Station s;
  s.files.files.erase("CQ.wav");
  s.player.OnCqSsb();
  EXPECT_EQ(s.keying_changes, 0) << "nothing keyed";
  EXPECT_EQ(s.notices.Latest(kCqStatusPart), "CQ.wav was not found.");
  s.files.files["CQ.wav"].bytes = PcmWav({}, s.samples);
  s.player.OnCqSsb();
  EXPECT_EQ(s.keying_changes, 1);
  EXPECT_EQ(s.notices.Latest(kCqStatusPart), "");
  s.player.OnStop();
  EXPECT_EQ(s.keying_changes, 2);
  s.player.OnCqSsb();
  s.port.Close();
  s.player.OnLinkLost();
  EXPECT_TRUE(s.player.UnkeyOwed());
  s.port.Open("pty", 38400);
  s.player.OnLinkBack();
  EXPECT_FALSE(s.player.UnkeyOwed());
  EXPECT_EQ(s.keying_changes, 6) << "keyed, unkeyed, owed, paid";
}

// A device thread that was given up still reads the recording it was given; the next CQ
// reads the file afresh and plays on a device that answers.
TEST(CqPlayer, AGivenUpDeviceKeepsItsRecordingAndTheNextCqPlays) {
  Station s;
  const Bytes first = Pattern(40, 1);
  s.files.files["CQ.wav"].bytes = PcmWav({}, first);
  s.player.OnCqSsb();
  s.sound.stuck = true;
  s.loop.Advance(kDeadline);
  ASSERT_EQ(s.sound.given_up.size(), 1u);
  ASSERT_FALSE(s.player.CqPlaying());

  s.sound.stuck = false;
  const Bytes second = Pattern(60, 2);
  s.files.files["CQ.wav"].bytes = PcmWav({}, second);
  s.player.OnCqSsb();
  const auto* held = static_cast<const std::vector<std::uint8_t>*>(s.sound.given_up[0].get());
  EXPECT_EQ(*held, PcmWav({}, first));
  ASSERT_EQ(s.sound.played.size(), 2u);
  EXPECT_EQ(s.sound.played[1], second);
  EXPECT_TRUE(s.player.CqPlaying());
}

TEST(CqPlayer, TheSecondCqPlaysTheFileAsItIsThen) {
  Station s;
  const Bytes first = Pattern(40, 1);
  const Bytes second = Pattern(60, 2);
  s.files.files["CQ.wav"].bytes = PcmWav({}, first);
  s.player.OnCqSsb();
  s.sound.Finish(true);
  s.loop.RunPending();
  s.files.files["CQ.wav"].bytes = PcmWav({.rate = 16000}, second);
  s.player.OnCqSsb();
  ASSERT_EQ(s.sound.played.size(), 2u);
  EXPECT_EQ(s.sound.played[0], first);
  EXPECT_EQ(s.sound.played[1], second);
  EXPECT_EQ(s.sound.opened_format.samples_per_second, 16000u);
}

struct BadRecording {
  std::string name;
  Bytes file;
  std::string reason;
};

void PrintTo(const BadRecording& c, std::ostream* os) {
  *os << c.name;
}

class CqBadRecording : public ::testing::TestWithParam<BadRecording> {};

TEST_P(CqBadRecording, RefusedBeforeAnythingIsSent) {
  Station s;
  s.files.files["CQ.wav"].bytes = GetParam().file;
  s.player.OnCqSsb();
  EXPECT_TRUE(s.port.writes.empty());
  EXPECT_TRUE(s.sound.calls.empty());
  EXPECT_FALSE(s.player.CqPlaying());
  EXPECT_EQ(s.Told(),
            std::vector<std::string>{"CQ.wav cannot be played: " + GetParam().reason + "."});
}

Bytes Cut(Bytes file, std::size_t size) {
  file.resize(size);
  return file;
}

Bytes WithLe32(Bytes file, std::size_t at, std::uint32_t value) {
  testing::PutLe32(file, at, value);
  return file;
}

const Bytes kGood = PcmWav({}, Pattern(100, 1));

INSTANTIATE_TEST_SUITE_P(
    Files, CqBadRecording,
    ::testing::Values(
        BadRecording{"Empty", {}, "it is too short to be a WAV file"},
        BadRecording{"HeaderCutShort", Cut(kGood, 30), "a chunk runs past the end of the file"},
        BadRecording{"TruncatedRecording", Cut(kGood, 100),
                     "the \"data\" chunk runs past the end of the file (truncated recording?)"},
        BadRecording{"HugeDataSize", WithLe32(kGood, 40, 0xFFFFFFFF),
                     "the \"data\" chunk runs past the end of the file (truncated recording?)"},
        BadRecording{"HugeFmtSize", WithLe32(kGood, 16, 0x40000000),
                     "a chunk runs past the end of the file"},
        // The walk lands inside the format record and reads a nonsense chunk size.
        BadRecording{"WrongFmtSize", WithLe32(kGood, 16, 12),
                     "a chunk runs past the end of the file"},
        BadRecording{"NotRiff", Bytes(44, 0), "it is not a RIFF WAVE file"},
        BadRecording{"Compressed", PcmWav({.tag = 0x55}, Pattern(8, 1)), "the samples are not PCM"},
        BadRecording{"NoSamples", PcmWav({}, {}), "it holds no samples"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orvalin
