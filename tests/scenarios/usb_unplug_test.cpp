// The K3's USB cable is pulled and put back while the program runs with Doppler Sync on.
// The status line says the device went, and the mode buttons go dark; once a new
// pseudo-terminal stands behind the same Com1 link the program opens it again by itself
// within 5 s, polls the speed (the new radio's shows), enables the mode buttons, and
// Doppler Sync goes on from the shift of the return: the radio gets no step owed from
// before. Every cycle ends with as many descriptors and threads as the first.
//
// ORVALIN_UNPLUG_CYCLES sets the number of cycles: 2 by default; the leak check is
//   ORVALIN_UNPLUG_CYCLES=100 ctest --preset asan -R usb_unplug_test
// (about 3.5 s a cycle without the sanitizers).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "console/main_dialog_template.h"
#include "main_window_rig.h"
#include "moon/utc_calendar.h"
#include "window_operations.h"

namespace orvalin::testing {
namespace {

constexpr std::int64_t kVfoA = 1296050000;
constexpr int kStatusLine = main_dialog::kStatusLine;

int Cycles() {
  const char* text = std::getenv("ORVALIN_UNPLUG_CYCLES");
  const int cycles = text != nullptr ? std::atoi(text) : 0;
  return cycles > 0 ? cycles : 2;
}

std::size_t EntriesIn(const char* folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
    ++count;
  return count;
}

k3sim::Options Radio(int cw_speed) {
  k3sim::Options options;
  options.initial.vfo_a_hz = kVfoA;
  options.initial.vfo_b_hz = kVfoA;
  options.initial.cw_speed = cw_speed;
  return options;
}

bool Shows(qt::QtDialog& window, std::string_view text) {
  return window.GetText(kStatusLine).find(text) != std::string::npos;
}

TEST(UsbUnplug, LinkComesBackByItselfAndDopplerSyncResumesWithoutAJump) {
  MainWindowRig rig(Radio(20));
  ASSERT_TRUE(rig.sim.Start());
  MoonTime moon_time(SecondsFromUtc({2016, 12, 10, 13, 0, 0}));
  rig.moon_clock = &moon_time;
  const std::string link = (rig.folder.path() / "Com1").string();
  std::optional<k3sim::K3Simulator> replugged;
  k3sim::K3Simulator* radio = &rig.sim;

  rig.Run([&](qt::QtDialog& window) {
    ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(main_dialog::kCw); })) << "the link comes up";
    ASSERT_TRUE(WaitFor([&] { return Shows(window, "38400 baud, answering"); }))
        << window.GetText(kStatusLine);
    Click(window, main_dialog::kCw);  // CW
    ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(main_dialog::kDopplerSync); }));
    Click(window, main_dialog::kDopplerSync);  // Doppler Sync
    std::size_t descriptors = 0;
    std::size_t threads = 0;

    for (int cycle = 1; cycle <= Cycles(); ++cycle) {
      SCOPED_TRACE("cycle " + std::to_string(cycle));
      radio->Unplug();
      ASSERT_TRUE(WaitFor([&] { return Shows(window, "the device went away"); }))
          << window.GetText(kStatusLine);
      EXPECT_FALSE(window.IsEnabled(main_dialog::kCw)) << "as at the start, no command to the K3";
      EXPECT_TRUE(window.IsEnabled(main_dialog::kSetup));
      EXPECT_TRUE(window.IsEnabled(main_dialog::kDopplerSync))
          << "Doppler Sync can still be unticked";
      // Ten minutes pass unplugged: the shift moves by far more than a hertz meanwhile.
      moon_time.Advance(600);
      ServeFor(std::chrono::milliseconds(600));

      const int cw_speed = 21 + cycle % 20;
      k3sim::Options options = Radio(cw_speed);
      options.link_path = link;
      replugged.reset();  // the one unplugged before goes first, and its link with it
      replugged.emplace(std::move(options));
      radio = &*replugged;
      ASSERT_TRUE(radio->Ok()) << radio->Error();
      QElapsedTimer back;
      back.start();
      ASSERT_TRUE(radio->Start());
      const int shift_at_return = WholeShift(rig.store, moon_time);
      char speed[8];
      std::snprintf(speed, sizeof speed, "%03d", cw_speed);
      ASSERT_TRUE(WaitFor([&] { return window.GetText(main_dialog::kSpeedDisplay) == speed; }))
          << "speed shows again";
      ASSERT_TRUE(WaitFor([&] { return Shows(window, "answering"); }));
      EXPECT_LT(back.elapsed(), 5000) << "the link is back within 5 s";
      EXPECT_TRUE(window.IsEnabled(main_dialog::kCw)) << "the mode buttons as at the first link-up";

      // Nothing owed from before the loss reaches the new radio.
      ServeFor(std::chrono::milliseconds(800));  // at least one tick with Doppler Sync on
      EXPECT_EQ(radio->Snapshot().vfo_a_hz, kVfoA);
      // Doppler Sync follows the drift from the shift of the return.
      moon_time.Advance(30);
      const int drift = WholeShift(rig.store, moon_time) - shift_at_return;
      ASSERT_TRUE(WaitFor([&] {
        return std::llabs(radio->Snapshot().vfo_a_hz - (kVfoA + drift)) <= 1;
      })) << "VFO A "
          << radio->Snapshot().vfo_a_hz << ", drift " << drift;

      if (cycle == 1) {
        descriptors = EntriesIn("/proc/self/fd");
        threads = EntriesIn("/proc/self/task");
      } else {
        EXPECT_EQ(EntriesIn("/proc/self/fd"), descriptors) << "no descriptor leaked";
        EXPECT_EQ(EntriesIn("/proc/self/task"), threads) << "no thread leaked";
      }
    }
  });
}

}  // namespace
}  // namespace orvalin::testing
