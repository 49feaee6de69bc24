// CQ SSB in the running program (Qt offscreen) against the simulated K3, on an ALSA device
// whose writer gets stuck inside snd_pcm_writei (a `file` PCM into a FIFO that nobody
// reads). The K3 goes back to receive at the CQ's deadline, or at once on Stop, with a
// message to the operator; and SIGTERM still closes the window at once, after either or
// during the CQ.
#include <signal.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio/alsa_test_config.h"
#include "audio/silent_reader.h"
#include "audio/wav_builder.h"
#include "console/main_dialog_template.h"
#include "main_window_rig.h"
#include "platform/alsa/sound_output_alsa.h"
#include "platform/posix/file_system_posix.h"
#include "platform/posix/process_signals.h"
#include "window_operations.h"

namespace orvalin::testing {
namespace {

enum class Ending { kDeadline, kStopPressed, kSigterm };

class CqStuckDevice : public ::testing::TestWithParam<Ending> {
 protected:
  // ALSA reads its configuration once per process: one folder for the whole suite, the
  // working directory with the recording.
  static void SetUpTestSuite() {
    posix::IgnoreBrokenPipe();  // as main() does: the stuck writes end when the reader goes
    folder_ = new TempDir;
    UseTestAlsaConfig(folder_->path() / "config", Capture());
    saved_dir_ = new std::filesystem::path(std::filesystem::current_path());
    std::filesystem::current_path(folder_->path());
    // One second at 48 kHz stereo, 16-bit: more than the FIFO holds, so the writer sticks.
    const Bytes wav = PcmWav({.channels = 2, .rate = 48000}, Pattern(192000, 9));
    std::ofstream("CQ.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  static void TearDownTestSuite() {
    std::filesystem::current_path(*saved_dir_);
    delete saved_dir_;
    delete folder_;
  }
  static std::filesystem::path Capture() { return folder_->path() / "capture.raw"; }

  static TempDir* folder_;
  static std::filesystem::path* saved_dir_;
};

TempDir* CqStuckDevice::folder_ = nullptr;
std::filesystem::path* CqStuckDevice::saved_dir_ = nullptr;

TEST_P(CqStuckDevice, UnkeysAndTheWindowStillCloses) {
  const Ending ending = GetParam();
  SilentReader reader(StallFifo(Capture()));
  ASSERT_TRUE(reader.Reading());
  MainWindowRig rig;
  ASSERT_TRUE(rig.sim.Start());
  const qt::SignalShutdown shutdown_on_signals;
  ASSERT_TRUE(shutdown_on_signals.Installed());
  alsa::SoundOutputAlsa alsa;
  posix::FileSystemPosix files;
  const int number = DeviceNumber(alsa, kFifoDevice);
  ASSERT_GE(number, 0);
  rig.store.values["AudioDevice"] = {ValueType::kDword, {}, static_cast<std::uint32_t>(number)};
  rig.sound_output = &alsa;
  rig.file_system = &files;
  const auto k3 = [&] { return rig.sim.Snapshot(); };
  bool closed_by_itself = false;

  rig.Run([&](qt::QtDialog& window) {
    ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(main_dialog::kSsb); }))
        << "the link comes up";
    Click(window, main_dialog::kSsb);  // SSB
    ASSERT_TRUE(WaitFor([&] { return k3().menu_values[53] == -2; }));

    Click(window, main_dialog::kCqSsb);  // CQ SSB
    ASSERT_TRUE(WaitFor([&] { return k3().transmitting; }));
    ASSERT_TRUE(WaitFor([&] { return reader.WriterBlocked(); })) << "the device's writer is stuck";
    switch (ending) {
      case Ending::kDeadline:
        // The recording's second and the margin, on the window's own timer.
        ASSERT_TRUE(WaitFor([&] { return !k3().transmitting; }));
        EXPECT_TRUE(rig.messages.shown.empty()) << "said on the status line, not in a box";
        EXPECT_THAT(StatusOf(window),
                    ::testing::HasSubstr("did not finish playing CQ.wav within 3.0 s: the "
                                         "transmitter was returned to receive; the device "
                                         "did not stop within 500 ms; it was abandoned"));
        break;
      case Ending::kStopPressed:
        Click(window, main_dialog::kStop);  // Stop: returns once the device is given up
        EXPECT_TRUE(WaitFor([&] { return !k3().transmitting; }));
        EXPECT_TRUE(rig.messages.shown.empty());
        EXPECT_THAT(StatusOf(window),
                    ::testing::HasSubstr(
                        "stopped responding while playing CQ.wav: the device did not stop"));
        break;
      case Ending::kSigterm:
        break;
    }
    kill(getpid(), SIGTERM);
    closed_by_itself = WaitFor([&] { return !window.isVisible(); });
  });
  EXPECT_TRUE(closed_by_itself);
  EXPECT_FALSE(k3().transmitting);
  if (ending == Ending::kSigterm) {
    EXPECT_TRUE(rig.messages.shown.empty()) << "nobody to tell while the window closes";
  }
  EXPECT_EQ(k3().menu_values[53], -2) << "one stop sequence";
}

INSTANTIATE_TEST_SUITE_P(Endings, CqStuckDevice,
                         ::testing::Values(Ending::kDeadline, Ending::kStopPressed,
                                           Ending::kSigterm),
                         [](const auto& info) {
                           switch (info.param) {
                             case Ending::kDeadline:
                               return "Deadline";
                             case Ending::kStopPressed:
                               return "StopPressed";
                             case Ending::kSigterm:
                               break;
                           }
                           return "Sigterm";
                         });

}  // namespace
}  // namespace orvalin::testing
