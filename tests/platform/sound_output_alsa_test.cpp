#include "platform/alsa/sound_output_alsa.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

#include "audio/alsa_test_config.h"
#include "audio/silent_reader.h"
#include "audio/temp_dir.h"
#include "audio/wav_builder.h"
#include "platform/posix/process_signals.h"

namespace orvalin {
namespace {

using testing::Bytes;

// Counts `done` calls and lets the test wait for the first.
class Completion {
 public:
  std::function<void(bool)> Callback() {
    return [this](bool ok) {
      std::lock_guard lock(mutex_);
      ++calls_;
      ok_ = ok;
      cv_.notify_all();
    };
  }
  bool WaitOk() {
    std::unique_lock lock(mutex_);
    // Generous: the capture device takes no real time, but the machine may be loaded.
    EXPECT_TRUE(cv_.wait_for(lock, std::chrono::seconds(30), [&] { return calls_ > 0; }));
    return ok_;
  }
  int Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int calls_ = 0;
  bool ok_ = false;
};

// Generous: the machine may be loaded.
bool WaitUntil(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class AlsaSoundOutputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing::TempDir;
    testing::UseTestAlsaConfig(dir_->path() / "config", dir_->path() / "capture.raw");
  }
  static void TearDownTestSuite() { delete dir_; }

  static Bytes Captured() {
    std::ifstream in(dir_->path() / "capture.raw", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  int Number(const char* name) { return testing::DeviceNumber(sound_, name); }

  static constexpr SoundFormat kStereo16{1, 2, 8000, 32000, 4, 16};
  static testing::TempDir* dir_;
  alsa::SoundOutputAlsa sound_;
};

testing::TempDir* AlsaSoundOutputTest::dir_ = nullptr;

TEST_F(AlsaSoundOutputTest, ListsDefaultFirstThenTheConfiguredDevices) {
  const auto devices = sound_.Devices();
  ASSERT_FALSE(devices.empty());
  EXPECT_EQ(devices[0].name, "default");
  EXPECT_EQ(std::count_if(devices.begin(), devices.end(),
                          [](const SoundDevice& d) { return d.name == "default"; }),
            1);
  EXPECT_GT(Number(testing::kCaptureDevice), 0);
  EXPECT_GT(Number(testing::kNoCardDevice), 0);
}

// What Setup shows of each device comes from ALSA's own configuration: the hint's
// description on one line, and whether it is one of ALSA's plugins rather than a device.
TEST_F(AlsaSoundOutputTest, DevicesCarryTheirDescriptionsAndPluginsAreMarked) {
  const auto devices = sound_.Devices();
  EXPECT_FALSE(devices[0].plugin) << "default";
  EXPECT_FALSE(devices[0].description.empty());
  const int described = Number(testing::kDescribedDevice);
  ASSERT_GT(described, 0);
  EXPECT_EQ(devices[static_cast<std::size_t>(described)].description, "Test desk, line out");
  EXPECT_FALSE(devices[static_cast<std::size_t>(described)].plugin) << "a device of its own";
  EXPECT_EQ(devices[static_cast<std::size_t>(Number(testing::kCaptureDevice))].description,
            "Test capture");
  for (const SoundDevice& device : devices) {
    SCOPED_TRACE(device.name);
    const bool alsa_plugin = device.name == "null" || device.name.starts_with("samplerate") ||
                             device.name.starts_with("speex") || device.name.starts_with("lavrate");
    if (alsa_plugin) {
      EXPECT_TRUE(device.plugin);
    }
    if (device.name.find("CARD=") != std::string::npos) {
      EXPECT_FALSE(device.plugin);
    }
  }
}

// A device on a card that is not there: said in plain words, never as a missing file.
TEST_F(AlsaSoundOutputTest, AMissingCardIsSaidSo) {
  EXPECT_FALSE(sound_.Open(Number(testing::kNoCardDevice), kStereo16));
  EXPECT_EQ(sound_.LastError().find("No such file"), std::string::npos) << sound_.LastError();
  EXPECT_NE(sound_.LastError().find("no sound card"), std::string::npos) << sound_.LastError();
}

TEST_F(AlsaSoundOutputTest, PlaysExactlyTheGivenSamplesThenCompletesOnce) {
  const Bytes samples = testing::Pattern(8000 * 4, 7);  // one second
  ASSERT_TRUE(sound_.Open(Number(testing::kCaptureDevice), kStereo16)) << sound_.LastError();
  Completion done;
  ASSERT_TRUE(sound_.Play(samples, nullptr, done.Callback())) << sound_.LastError();
  EXPECT_TRUE(done.WaitOk());
  // The samples are all out before the completion is told.
  EXPECT_EQ(Captured(), samples);
  sound_.Close();
  EXPECT_EQ(done.Calls(), 1);
}

TEST_F(AlsaSoundOutputTest, StopEndsThePlaybackWithOneCompletion) {
  const Bytes samples = testing::Pattern(8000 * 4 * 20, 7);
  ASSERT_TRUE(sound_.Open(Number(testing::kCaptureDevice), kStereo16)) << sound_.LastError();
  Completion done;
  ASSERT_TRUE(sound_.Play(samples, nullptr, done.Callback()));
  sound_.Stop();
  sound_.Close();
  EXPECT_EQ(done.Calls(), 1);
  EXPECT_LE(Captured().size(), samples.size());
}

TEST_F(AlsaSoundOutputTest, ReopensAndPlaysAgain) {
  const int number = Number(testing::kCaptureDevice);
  for (std::uint8_t seed : {1, 2}) {
    const Bytes samples = testing::Pattern(400, seed);
    ASSERT_TRUE(sound_.Open(number, kStereo16)) << sound_.LastError();
    Completion done;
    ASSERT_TRUE(sound_.Play(samples, nullptr, done.Callback()));
    EXPECT_TRUE(done.WaitOk());
    sound_.Close();
    EXPECT_EQ(Captured(), samples);
  }
}

struct Refusal {
  const char* name;
  int number;
  SoundFormat format;
};

TEST_F(AlsaSoundOutputTest, RefusesWithAReason) {
  const int capture = Number(testing::kCaptureDevice);
  const int size = static_cast<int>(sound_.Devices().size());
  const Refusal cases[] = {
      {"NegativeNumber", -1, kStereo16},
      {"NumberPastTheList", size, kStereo16},
      {"DeviceWithoutCard", Number(testing::kNoCardDevice), kStereo16},
      {"NotPcm", capture, {3, 2, 8000, 64000, 8, 32}},
      {"TwelveBits", capture, {1, 1, 8000, 16000, 2, 12}},
      {"NoChannels", capture, {1, 0, 8000, 0, 0, 16}},
      {"NoRate", capture, {1, 1, 0, 0, 2, 16}},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(sound_.Open(c.number, c.format));
    EXPECT_FALSE(sound_.LastError().empty());
    Completion done;
    EXPECT_FALSE(sound_.Play(testing::Pattern(8, 1), nullptr, done.Callback()));
    sound_.Close();
    EXPECT_EQ(done.Calls(), 0);
  }
}

// A device stuck in a write holds neither Close nor the user-interface thread: Close gives
// its writer up within the limit. Open refuses once kMaxStuckWriters are stuck. When the
// stuck writes end, the writers let go of their samples and never call their `done`.
TEST_F(AlsaSoundOutputTest, CloseGivesUpWritersStuckInTheDevice) {
  posix::IgnoreBrokenPipe();  // as main() does: the stuck writes end with EPIPE
  testing::SilentReader reader(testing::StallFifo(dir_->path() / "capture.raw"));
  ASSERT_TRUE(reader.Reading());
  const int number = Number(testing::kFifoDevice);
  const Bytes minute = testing::Pattern(8000 * 4 * 60, 7);  // far more than a FIFO holds
  constexpr int kStuck = alsa::SoundOutputAlsa::kMaxStuckWriters;
  std::vector<std::unique_ptr<Completion>> stuck_done;
  std::vector<std::weak_ptr<const void>> held;
  // The first writer fills the FIFO; the next ones block at once on the full FIFO, unless
  // Stop reaches them before their first write, when Close simply ends them.
  for (int attempt = 0; static_cast<int>(held.size()) < kStuck && attempt < 20; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(sound_.Open(number, kStereo16)) << sound_.LastError();
    auto owner = std::make_shared<const Bytes>(minute);
    std::weak_ptr<const void> weak = owner;
    auto done = std::make_unique<Completion>();
    ASSERT_TRUE(sound_.Play(*owner, owner, done->Callback()));
    owner.reset();
    if (held.empty())
      ASSERT_TRUE(WaitUntil([&] { return reader.WriterBlocked(); }));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sound_.Stop();
    const auto start = std::chrono::steady_clock::now();
    const bool let_go = sound_.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10 * alsa::SoundOutputAlsa::kLetGoLimit);
    if (let_go) {
      EXPECT_EQ(done->Calls(), 1);
      continue;
    }
    EXPECT_THAT(sound_.LastError(), ::testing::HasSubstr("abandoned"));
    held.push_back(weak);
    stuck_done.push_back(std::move(done));
  }
  ASSERT_EQ(static_cast<int>(held.size()), kStuck);
  EXPECT_FALSE(sound_.Open(Number(testing::kCaptureDevice), kStereo16));
  EXPECT_THAT(sound_.LastError(), ::testing::HasSubstr("stuck"));

  reader.Leave();
  EXPECT_TRUE(WaitUntil([&] {
    return std::all_of(held.begin(), held.end(), [](const auto& h) { return h.expired(); });
  }));
  for (const auto& done : stuck_done)
    EXPECT_EQ(done->Calls(), 0);
  EXPECT_TRUE(sound_.Open(Number(testing::kCaptureDevice), kStereo16)) << sound_.LastError();
  sound_.Close();
}

// A PCM added to the user's configuration while the program runs: listed and opened once
// the configuration is read again, as Setup does when it opens.
TEST_F(AlsaSoundOutputTest, ADeviceConfiguredSinceTheStartOpensAfterAReload) {
  ASSERT_GT(Number(testing::kCaptureDevice), 0) << "the configuration is in use";
  std::ofstream(dir_->path() / "config" / "alsa" / "asoundrc", std::ios::app)
      << "pcm.orvalin_added_later {\n"
      << "  type null\n"
      << "  hint { show on; description \"Added while running\" }\n"
      << "}\n";
  sound_.ReloadConfiguration();
  const int added = Number("orvalin_added_later");
  ASSERT_GT(added, 0);
  EXPECT_TRUE(sound_.Open(added, kStereo16)) << sound_.LastError();
  sound_.Close();
}

TEST_F(AlsaSoundOutputTest, StopAndCloseWithoutPlayingAreHarmless) {
  sound_.Stop();
  sound_.Close();
  ASSERT_TRUE(sound_.Open(Number(testing::kCaptureDevice), kStereo16));
  sound_.Stop();
  sound_.Close();
  sound_.Close();
}

}  // namespace
}  // namespace orvalin
