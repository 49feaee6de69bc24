// The main window's size chosen in Setup (Qt offscreen on a 1400 x 1000 screen, the
// settings in their file): the window grows at once, while Setup is still open, with its
// Doppler figure; Save keeps the size, and the next start opens at it. Setup offers no
// size the screen has no room for, and a size stored on a larger screen is drawn smaller.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "console/main_dialog_template.h"
#include "console/setup_dialog_template.h"
#include "main_window_rig.h"
#include "platform/posix/settings_file_store.h"
#include "settings/orvalin_app.h"

namespace orvalin::testing {
namespace {

constexpr int kSetupButton = main_dialog::kSetup;
constexpr int kDopplerDisplay = main_dialog::kDopplerDisplay;
constexpr int kSizeList = setup::kWindowSizeList;
constexpr int kSave = 1;

void Click(qt::QtDialog& dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(dialog.Control(id));
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

QStringList Sizes(qt::QtDialog& setup) {
  auto* list = qobject_cast<QComboBox*>(setup.Control(kSizeList));
  QStringList sizes;
  for (int i = 0; i < list->count(); ++i)
    sizes << list->itemText(i);
  return sizes;
}

// As the operator picks it from the drop-down list.
void ChooseSize(qt::QtDialog& setup, const QString& size) {
  auto* list = qobject_cast<QComboBox*>(setup.Control(kSizeList));
  const int index = list->findText(size);
  ASSERT_GE(index, 0) << size.toStdString();
  list->setCurrentIndex(index);
  emit list->activated(index);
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
    posix::SettingsFileStore store;
    rig.settings_store = &store;
    qt::QtDialog* main_window = nullptr;
    bool setup_ran = false;
    rig.inner_dialog = [&](qt::QtDialog& setup) {
      setup_ran = true;
      EXPECT_EQ(Sizes(setup), (QStringList{"100 %", "125 %", "150 %", "175 %", "200 %"}))
          << "250 % is wider than the screen";
      ChooseSize(setup, "200 %");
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
  posix::SettingsFileStore store;
  next_start.settings_store = &store;
  bool started = false;
  next_start.Run([&](qt::QtDialog& window) {
    started = true;
    EXPECT_NEAR(window.width(), 2 * normal.width(), 1);
    EXPECT_NEAR(window.height(), 2 * normal.height(), 1);
  });
  EXPECT_TRUE(started);
}

TEST_F(WindowGrowsFromSetup, ASizeStoredOnALargerScreenIsDrawnAsLargeAsThisOneAllows) {
  std::filesystem::create_directories(home_.path() / "config" / "Q7zrv_Orvalin");
  std::ofstream(home_.path() / "config" / "Q7zrv_Orvalin" / "settings.reg")
      << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin]\n"
      << "\"WindowScale\"=dword:0000012c\n";  // 300 %
  MainWindowRig rig;
  posix::SettingsFileStore store;
  rig.settings_store = &store;
  bool started = false;
  rig.Run([&](qt::QtDialog& window) {
    started = true;
    const PixelSize at_200 = window.WindowSizeAt(200);
    EXPECT_EQ(window.frameGeometry().width(), at_200.width) << "drawn at 200 %";
    EXPECT_EQ(window.frameGeometry().height(), at_200.height);
    const PixelSize room = window.ScreenRoom();
    EXPECT_LE(at_200.width, room.width);
    EXPECT_LE(at_200.height, room.height);
  });
  EXPECT_TRUE(started);
  COrvalinApp stored(store);
  stored.LoadSettings();
  EXPECT_EQ(stored.settings.WindowScale, 300) << "kept for the larger screen";
}

}  // namespace
}  // namespace orvalin::testing
