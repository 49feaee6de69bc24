// The main window's size chosen in Setup (Qt offscreen, the settings in their file): the
// window grows at once, while Setup is still open, with its Doppler figure; Save keeps the
// size, and the next start opens at it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QLabel>
#include <optional>
#include <string>

#include "main_window_rig.h"
#include "platform/posix/settings_file_store.h"
#include "settings/orvalin_app.h"

namespace orvalin::testing {
namespace {

constexpr int kSetupButton = 1013;
constexpr int kDopplerDisplay = 1009;
constexpr int kSize200 = 1125;
constexpr int kSave = 1;

void Click(qt::QtDialog& dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(dialog.Control(id));
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

int DopplerPixels(qt::QtDialog& window) {
  return qobject_cast<QLabel*>(window.Control(kDopplerDisplay))->font().pixelSize();
}

class WindowGrowsFromSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME"))
      saved_home_ = old;
    ::setenv("XDG_CONFIG_HOME", (home_.path() / "config").c_str(), 1);
  }
  void TearDown() override {
    if (saved_home_) {
      ::setenv("XDG_CONFIG_HOME", saved_home_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }

  TempDir home_;

 private:
  std::optional<std::string> saved_home_;
};

TEST_F(WindowGrowsFromSetup, AtOnceAndAgainAtTheNextStart) {
  QSize normal;
  int normal_pixels = 0;
  {
    MainWindowRig rig;
    SettingsFileStore store;
    rig.settings_store = &store;
    qt::QtDialog* main_window = nullptr;
    bool setup_ran = false;
    rig.inner_dialog = [&](qt::QtDialog& setup) {
      setup_ran = true;
      Click(setup, kSize200);
      EXPECT_NEAR(main_window->width(), 2 * normal.width(), 1) << "while Setup is open";
      EXPECT_NEAR(main_window->height(), 2 * normal.height(), 1);
      EXPECT_GE(DopplerPixels(*main_window), 2 * normal_pixels - 2);
      Click(setup, kSave);
    };
    rig.Run([&](qt::QtDialog& window) {
      main_window = &window;
      normal = window.size();
      normal_pixels = DopplerPixels(window);
      Click(window, kSetupButton);  // returns once Setup has closed
      EXPECT_NEAR(window.width(), 2 * normal.width(), 1) << "after Save";
    });
    EXPECT_TRUE(setup_ran);
    COrvalinApp stored(store);
    stored.LoadSettings();
    EXPECT_EQ(stored.settings.WindowScale, 200);
  }

  MainWindowRig next_start;
  SettingsFileStore store;
  next_start.settings_store = &store;
  bool started = false;
  next_start.Run([&](qt::QtDialog& window) {
    started = true;
    EXPECT_NEAR(window.width(), 2 * normal.width(), 1);
    EXPECT_NEAR(window.height(), 2 * normal.height(), 1);
  });
  EXPECT_TRUE(started);
}

}  // namespace
}  // namespace orvalin::testing
