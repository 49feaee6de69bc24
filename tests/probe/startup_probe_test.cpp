// The developer aids: a screenshot of the first window, then the window closes as the
// close box would; and the start-up figures on stderr.
#include "probe/startup_probe.h"

#include <gtest/gtest.h>
#include <QImage>
#include <array>

#include "audio/temp_dir.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/qt_dialog_runner.h"
#include "qt/recording_sink.h"
#include "qt/test_application.h"

namespace orvalin::probe {
namespace {

using qt::BaseUnitsOf;
using qt::DialogFont;
using qt::QtDialogRunner;
using qt::ToPixels;

constexpr std::array kControls = {
    ControlSpec{1013, ControlKind::kPushButton, "Setup", 10, 10, 50, 14},
};
constexpr DialogTemplate kDialog{102, "Orvalin", 100, 50, kControls};

TEST(StartupProbe, SavesTheFirstWindowThenClosesIt) {
  testing::TestApplication();
  testing::TempDir dir;
  const std::string file = (dir.path() / "window.png").string();
  QtDialogRunner runner;
  ProbeOptions options;
  options.startup_stats = true;
  options.screenshot = file;
  options.screenshot_delay_ms = 0;
  const StartupProbe probe(runner, std::chrono::steady_clock::now(), options);
  testing::RecordingSink sink;

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runner.RunModal(kDialog, sink), kIdCancel);
  const std::string figures = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(sink.calls, (std::vector<std::string>{"init", "cancel", "destroy"}));
  const QImage shot(QString::fromStdString(file));
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), ToPixels(0, 0, 100, 50, BaseUnitsOf(DialogFont())).size());
  EXPECT_NE(figures.find("startup: window shown "), std::string::npos) << figures;
  EXPECT_NE(figures.find(" MB"), std::string::npos) << figures;
}

TEST(StartupProbe, SavesTheDialogItsButtonOpens) {
  testing::TestApplication();
  testing::TempDir dir;
  const std::string file = (dir.path() / "setup.png").string();
  QtDialogRunner runner;
  ProbeOptions options;
  options.screenshot = file;
  options.screenshot_delay_ms = 0;
  options.screenshot_open = "Setup";
  const StartupProbe probe(runner, std::chrono::steady_clock::now(), options);
  constexpr DialogTemplate kSetup{129, "Orvalin setup", 180, 120, {}};
  testing::RecordingSink setup;
  testing::RecordingSink main;
  main.on_event = [&](int id, ControlEvent) {
    if (id == 1013)
      (void)runner.RunModal(kSetup, setup);
  };

  EXPECT_EQ(runner.RunModal(kDialog, main), kIdCancel);

  EXPECT_EQ(setup.calls, (std::vector<std::string>{"init", "cancel", "destroy"}));
  const QImage shot(QString::fromStdString(file));
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), ToPixels(0, 0, 180, 120, BaseUnitsOf(DialogFont())).size());
}

TEST(StartupProbe, DoesNothingUnlessAsked) {
  testing::TestApplication();
  QtDialogRunner runner;
  const StartupProbe probe(runner, std::chrono::steady_clock::now(), {});
  testing::RecordingSink sink;
  sink.on_init = [](Controls& c) { c.EndDialog(kIdOk); };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runner.RunModal(kDialog, sink), kIdOk);
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("startup:"), std::string::npos);
}

}  // namespace
}  // namespace orvalin::probe
