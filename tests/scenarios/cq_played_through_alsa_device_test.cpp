// A one-second CQ from a real file, played on a real ALSA device that writes what it plays
// to a file: exactly the "data" chunk's samples go out, keyed by "MN053;UP;UP;MN255;" and
// "TX;", and the unkeying follows the last sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "audio/alsa_test_config.h"
#include "audio/cq_player.h"
#include "audio/temp_dir.h"
#include "audio/wav_builder.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_serial_port.h"
#include "fakes/fake_status_view.h"
#include "platform/alsa/sound_output_alsa.h"
#include "platform/posix/file_system_posix.h"
#include "radio/k3_commands.h"
#include "settings/settings.h"

namespace orvalin {
namespace {

using testing::Bytes;

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Notes what the device had written when the completion notice was posted to the
// user-interface thread.
class WatchedLoop : public testing::FakeEventLoop {
 public:
  explicit WatchedLoop(std::filesystem::path capture) : capture_(std::move(capture)) {}
  void Post(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      captured_at_post_ = ReadFile(capture_);
    }
    FakeEventLoop::Post(std::move(task));
  }
  Bytes CapturedAtPost() {
    std::lock_guard lock(mutex_);
    return captured_at_post_;
  }

 private:
  std::filesystem::path capture_;
  std::mutex mutex_;
  Bytes captured_at_post_;
};

TEST(CqPlayedThroughAlsaDevice, SendsTheSamplesBetweenKeyingAndUnkeying) {
  testing::TempDir dir;
  const auto capture = dir.path() / "capture.raw";
  testing::UseTestAlsaConfig(dir.path() / "config", capture);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());

  // One second, 8 kHz mono 16-bit, with an odd-sized chunk before the samples.
  const Bytes samples = testing::Pattern(16000, 11);
  const Bytes wav = testing::Riff({testing::Chunk("fmt ", testing::FmtBody({})),
                                   testing::Chunk("LIST", testing::Pattern(7, 1)),
                                   testing::Chunk("data", samples)});
  std::ofstream("CQ.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));

  testing::FakeSerialPort port;
  port.Open("pty", 38400);
  alsa::SoundOutputAlsa sound;
  posix::FileSystemPosix files;
  testing::FakeStatusView notices;
  WatchedLoop loop(capture);
  Settings settings;
  settings.FileName = "CQ.wav";
  settings.AudioDevice = testing::DeviceNumber(sound, testing::kCaptureDevice);
  ASSERT_GE(settings.AudioDevice, 0);
  CqPlayer player(port, sound, files, notices, loop, settings);

  player.OnCqSsb();
  EXPECT_EQ(port.writes, (std::vector<std::string>{std::string(k3::kMenu53Up),
                                                   std::string(k3::kKeyTransmitter)}));
  // Generous: playing takes no real time here, but the machine may be loaded.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (loop.RunPending() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  EXPECT_EQ(port.writes,
            (std::vector<std::string>{std::string(k3::kMenu53Up), std::string(k3::kKeyTransmitter),
                                      std::string(k3::kCqStop)}));
  EXPECT_EQ(loop.CapturedAtPost(), samples);
  EXPECT_EQ(ReadFile(capture), samples);
  EXPECT_FALSE(player.CqPlaying());
  EXPECT_EQ(notices.Latest(kCqStatusPart), "") << "nothing to tell";
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace orvalin
