// CQ SSB in the running program (Qt offscreen) against the simulated K3, played on an
// ALSA device that writes what it plays to a file: the K3 is keyed while the recording
// plays and back in receive afterwards, whether the recording ends, Stop is pressed or the
// window is closed during the CQ.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "audio/alsa_test_config.h"
#include "audio/wav_builder.h"
#include "console/main_dialog_template.h"
#include "main_window_rig.h"
#include "platform/alsa/sound_output_alsa.h"
#include "platform/posix/file_system_posix.h"
#include "window_operations.h"

namespace orvalin::testing {
namespace {

enum class Ending { kPlaysToEnd, kStopPressed, kWindowClosed };

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits for the simulator without serving the window's events, so nothing posted to the
// window (the device's completion notice) runs meanwhile.
bool SimulatorReaches(const k3sim::K3Simulator& sim,
                      const std::function<bool(const k3sim::K3State&)>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (!done(sim.Snapshot())) {
    if (std::chrono::steady_clock::now() > give_up)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool Keyed(const k3sim::K3State& k3) {
  return k3.transmitting;
}
bool InReceive(const k3sim::K3State& k3) {
  return !k3.transmitting;
}

class CqKeysAndUnkeysTheSimulator : public ::testing::TestWithParam<Ending> {
 protected:
  // ALSA reads its configuration once per process: one folder for the whole suite, the
  // working directory with the recording.
  static void SetUpTestSuite() {
    folder_ = new TempDir;
    UseTestAlsaConfig(folder_->path() / "config", Capture());
    saved_dir_ = new std::filesystem::path(std::filesystem::current_path());
    std::filesystem::current_path(folder_->path());
    const Bytes wav = PcmWav({}, Samples());
    std::ofstream("CQ.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  static void TearDownTestSuite() {
    std::filesystem::current_path(*saved_dir_);
    delete saved_dir_;
    delete folder_;
  }
  static std::filesystem::path Capture() { return folder_->path() / "capture.raw"; }
  static Bytes Samples() { return Pattern(16000, 7); }  // one second, 8 kHz mono 16-bit

  static TempDir* folder_;
  static std::filesystem::path* saved_dir_;
};

TempDir* CqKeysAndUnkeysTheSimulator::folder_ = nullptr;
std::filesystem::path* CqKeysAndUnkeysTheSimulator::saved_dir_ = nullptr;

TEST_P(CqKeysAndUnkeysTheSimulator, KeyedWhilePlayingThenReceive) {
  const Ending ending = GetParam();
  std::filesystem::remove(Capture());
  MainWindowRig rig;
  ASSERT_TRUE(rig.sim.Start());
  alsa::SoundOutputAlsa alsa;
  posix::FileSystemPosix files;
  const int number = DeviceNumber(alsa, kCaptureDevice);
  ASSERT_GE(number, 0);
  rig.store.values["AudioDevice"] = {ValueType::kDword, {}, static_cast<std::uint32_t>(number)};
  rig.sound_output = &alsa;
  rig.file_system = &files;
  const auto k3 = [&] { return rig.sim.Snapshot(); };

  rig.Run([&](qt::QtDialog& window) {
    ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(main_dialog::kSsb); }))
        << "the link comes up";
    Click(window, main_dialog::kSsb);  // SSB
    ASSERT_TRUE(WaitFor([&] { return k3().menu_values[53] == -2; }));

    Click(window, main_dialog::kCqSsb);  // CQ SSB
    ASSERT_TRUE(SimulatorReaches(rig.sim, Keyed));
    EXPECT_EQ(k3().menu_values[53], 0) << "menu 53 two steps up for the CQ";
    switch (ending) {
      case Ending::kPlaysToEnd:
        ASSERT_TRUE(WaitFor([&] { return InReceive(k3()); }));
        EXPECT_EQ(ReadFile(Capture()), Samples());
        break;
      case Ending::kStopPressed:
        Click(window, main_dialog::kStop);  // Stop, before the device's notice is served
        ASSERT_TRUE(SimulatorReaches(rig.sim, InReceive));
        {
          // The notice of the stopped device is served now, and must send nothing.
          const int ticks = rig.ticking.ticks;
          ASSERT_TRUE(WaitFor([&] { return rig.ticking.ticks >= ticks + 2; }));
        }
        break;
      case Ending::kWindowClosed:
        window.close();
        break;
    }
  });
  ASSERT_TRUE(SimulatorReaches(rig.sim, InReceive));
  // One stop sequence, whatever came after it: menu 53 back two steps, once.
  EXPECT_EQ(k3().menu_values[53], -2);
  EXPECT_EQ(k3().unknown, 0);
  EXPECT_TRUE(rig.messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, CqKeysAndUnkeysTheSimulator,
                         ::testing::Values(Ending::kPlaysToEnd, Ending::kStopPressed,
                                           Ending::kWindowClosed),
                         [](const auto& info) {
                           switch (info.param) {
                             case Ending::kPlaysToEnd:
                               return "PlaysToEnd";
                             case Ending::kStopPressed:
                               return "StopPressed";
                             case Ending::kWindowClosed:
                               break;
                           }
                           return "WindowClosed";
                         });

}  // namespace
}  // namespace orvalin::testing
