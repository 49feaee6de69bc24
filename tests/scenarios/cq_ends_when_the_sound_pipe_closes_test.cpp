// A CQ played into an ALSA `file` PCM that feeds a program, which exits part way through
// the recording: the write fails with a broken pipe. The process lives on (it ignores
// SIGPIPE, as main() sets it up), the K3 is unkeyed and the operator is told why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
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
#include "platform/posix/process_signals.h"
#include "radio/k3_commands.h"
#include "settings/settings.h"

namespace orvalin {
namespace {

TEST(CqEndsWhenTheSoundPipeCloses, UnkeysAndTellsTheOperator) {
  posix::IgnoreBrokenPipe();
  testing::TempDir dir;
  testing::UseTestAlsaConfig(dir.path() / "config", dir.path() / "capture.raw");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // Ten seconds, 8 kHz mono 16-bit: more than the program takes before it exits and than
  // the pipe holds after that, so a write finds the reader gone.
  const testing::Bytes wav = testing::PcmWav({}, testing::Pattern(160000, 5));
  std::ofstream("CQ.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));

  testing::FakeSerialPort port;
  port.Open("pty", 38400);
  alsa::SoundOutputAlsa sound;
  posix::FileSystemPosix files;
  testing::FakeStatusView notices;
  testing::FakeEventLoop loop;
  Settings settings;
  settings.FileName = "CQ.wav";
  settings.AudioDevice = testing::DeviceNumber(sound, testing::kPipeClosesDevice);
  ASSERT_GE(settings.AudioDevice, 0);
  CqPlayer player(port, sound, files, notices, loop, settings);

  player.OnCqSsb();
  ASSERT_TRUE(player.CqPlaying());
  // Generous: the device takes no real time, but the machine may be loaded.
  EXPECT_TRUE(loop.RunUntil([&] { return !player.CqPlaying(); }, std::chrono::seconds(30)));

  EXPECT_EQ(port.writes,
            (std::vector<std::string>{std::string(k3::kMenu53Up), std::string(k3::kKeyTransmitter),
                                      std::string(k3::kCqStop)}));
  EXPECT_EQ(port.dying_gasp, "");
  EXPECT_THAT(
      notices.Latest(kCqStatusPart),
      ::testing::StartsWith("Sound output device " + std::to_string(settings.AudioDevice) +
                            " (orvalin_pipe_closes, Test pipe that closes) failed while playing "
                            "CQ.wav: "));
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace orvalin
