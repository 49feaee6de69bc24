// The main window closes while a CQ plays: the K3 is unkeyed before the program ends, and
// the completion notice that the stopped device sends afterwards writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "audio/cq_player.h"
#include "audio/temp_dir.h"
#include "audio/wav_builder.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_serial_port.h"
#include "fakes/fake_sound_output.h"
#include "fakes/fake_status_view.h"
#include "platform/posix/file_system_posix.h"
#include "radio/k3_commands.h"
#include "settings/settings.h"

namespace orvalin {
namespace {

enum class Closing { kShutdown, kPlayerDestroyed };

class CqCloseDuringPlayback : public ::testing::TestWithParam<Closing> {};

TEST_P(CqCloseDuringPlayback, LeavesTheTransmitterUnkeyed) {
  testing::TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const testing::Bytes wav = testing::PcmWav({}, testing::Pattern(16000, 3));
  std::ofstream("CQ.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));

  testing::FakeSerialPort port;
  port.Open("pty", 38400);
  testing::FakeSoundOutput sound;  // a device that plays until it is stopped
  posix::FileSystemPosix files;
  testing::FakeStatusView notices;
  testing::FakeEventLoop loop;
  Settings settings;
  settings.FileName = "CQ.wav";
  auto player = std::make_unique<CqPlayer>(port, sound, files, notices, loop, settings);

  player->OnCqSsb();
  ASSERT_TRUE(sound.Playing());
  const std::vector<std::string> keyed{std::string(k3::kMenu53Up),
                                       std::string(k3::kKeyTransmitter)};
  ASSERT_EQ(port.writes, keyed);

  if (GetParam() == Closing::kShutdown) {
    player->Shutdown();
  } else {
    player.reset();
  }
  std::vector<std::string> unkeyed = keyed;
  unkeyed.emplace_back(k3::kCqStop);
  EXPECT_EQ(port.writes, unkeyed);
  EXPECT_FALSE(sound.Playing());
  EXPECT_FALSE(sound.IsOpen());

  loop.RunPending();
  if (player)
    player->Shutdown();
  EXPECT_EQ(port.writes, unkeyed);
  EXPECT_EQ(notices.Latest(kCqStatusPart), "") << "nothing to tell";
  std::filesystem::current_path(previous);
}

INSTANTIATE_TEST_SUITE_P(Closing, CqCloseDuringPlayback,
                         ::testing::Values(Closing::kShutdown, Closing::kPlayerDestroyed),
                         [](const auto& info) {
                           return info.param == Closing::kShutdown ? "Shutdown" : "PlayerDestroyed";
                         });

}  // namespace
}  // namespace orvalin
