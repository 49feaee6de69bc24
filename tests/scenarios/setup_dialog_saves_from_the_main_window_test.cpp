// The setup dialog run from the main window (Qt offscreen), with the settings in their
// file: a new band, port and CQ file, saved, show in the main window's title and come back
// from the store.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "audio/wav_builder.h"
#include "console/main_dialog_template.h"
#include "console/setup_dialog_template.h"
#include "main_window_rig.h"
#include "platform/posix/file_system_posix.h"
#include "platform/posix/settings_file_store.h"
#include "settings/orvalin_app.h"

namespace orvalin::testing {
namespace {

void Click(qt::QtDialog& dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(dialog.Control(id));
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

void Type(qt::QtDialog& dialog, int id, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(dialog.Control(id));
  ASSERT_NE(edit, nullptr) << id;
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

void ClickEntry(qt::QtDialog& dialog, int id, const QString& text) {
  auto* list = qobject_cast<QListWidget*>(dialog.Control(id));
  ASSERT_NE(list, nullptr) << id;
  const auto found = list->findItems(text, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << text.toStdString();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(found.front()).center());
}

void PutWav(const std::filesystem::path& path) {
  const Bytes wav = PcmWav({}, Pattern(800, 5));
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
}

// A temporary XDG_CONFIG_HOME and working directory, put back afterwards.
class SetupDialogSavesFromTheMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME"))
      saved_home_ = old;
    ::setenv("XDG_CONFIG_HOME", (home_.path() / "config").c_str(), 1);
    saved_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(home_.path());
    PutWav("CQ.wav");
    PutWav("CQ_short.wav");
  }
  void TearDown() override {
    std::filesystem::current_path(saved_dir_);
    if (saved_home_) {
      ::setenv("XDG_CONFIG_HOME", saved_home_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }

  TempDir home_;

 private:
  std::optional<std::string> saved_home_;
  std::filesystem::path saved_dir_;
};

TEST_F(SetupDialogSavesFromTheMainWindow, TitleAndStoreShowTheChange) {
  MainWindowRig rig;
  posix::SettingsFileStore store;
  posix::FileSystemPosix files;
  rig.settings_store = &store;
  rig.file_system = &files;

  bool saved = false;
  rig.inner_dialog = [&](qt::QtDialog& setup) {
    EXPECT_EQ(setup.GetCheck(setup::kBand23), kChecked) << "23 cm at first";
    Click(setup, setup::kBand70);  // 70 cm
    Type(setup, setup::kComEdit, "7");
    ClickEntry(setup, setup::kFileList, "CQ_short.wav");
    Click(setup, 1);  // Save
    saved = !setup.isVisible();
  };
  rig.Run([&](qt::QtDialog& window) {
    EXPECT_EQ(window.GetTitle(), "Q7ZRV - Orvalin   23 cm");
    auto* setup_button = qobject_cast<QAbstractButton*>(window.Control(main_dialog::kSetup));
    ASSERT_NE(setup_button, nullptr);
    setup_button->click();  // returns once the dialog has closed
    EXPECT_TRUE(saved);
    EXPECT_EQ(window.GetTitle(), "Orvalin   70 cm");
  });

  COrvalinApp stored(store);
  stored.LoadSettings();
  EXPECT_EQ(stored.settings.Frequency, 432000000.0);
  EXPECT_EQ(stored.settings.Com, 7);
  EXPECT_EQ(stored.settings.FileName, "CQ_short.wav");
  EXPECT_EQ(store.Folder(), home_.path() / "config" / "Q7zrv_Orvalin");
}

}  // namespace
}  // namespace orvalin::testing
