// Modal runs on Qt: how a dialog ends (Escape, close box, Enter), that OnDestroy comes
// once with the controls still there, and dialogs opened over dialogs.
#include "platform/qt/qt_dialog_runner.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <array>

#include "platform/qt/qt_dialog.h"
#include "recording_sink.h"
#include "test_application.h"

namespace orvalin::qt {
namespace {

using K = ControlKind;

constexpr std::array kPlain = {
    ControlSpec{1000, K::kPushButton, "CW M1", 10, 10, 50, 14},
    ControlSpec{1037, K::kAutoCheckBox, "Doppler Sync", 10, 30, 60, 10},
};
constexpr DialogTemplate kPlainDialog{102, "Plain", 100, 50, kPlain};

constexpr std::array kWithDefault = {
    ControlSpec{1, K::kDefPushButton, "Save", 10, 10, 50, 14},
    ControlSpec{1014, K::kEdit, "", 10, 30, 40, 14},
};
constexpr DialogTemplate kDefaultDialog{129, "With Save", 100, 50, kWithDefault};

// Runs `dialog` modally and, once it shows, does `act` to it.
struct RunResult {
  int result;
  std::vector<std::string> calls;
};
RunResult RunWith(const DialogTemplate& dialog, std::function<void(QtDialog&)> act,
                  std::function<void(testing::RecordingSink&)> prepare = {}) {
  testing::TestApplication();
  testing::RecordingSink sink;
  if (prepare)
    prepare(sink);
  QtDialogRunner runner;
  runner.SetBeforeShow([&](QDialog& shown) {
    auto* window = static_cast<QtDialog*>(&shown);
    QTimer::singleShot(0, window, [window, act] { act(*window); });
    // Whatever the action did, the test must not hang.
    QTimer::singleShot(10000, window, [window] { window->EndDialog(-1); });
  });
  const int result = runner.RunModal(dialog, sink);
  return {result, sink.calls};
}

TEST(QtDialogRunner, EscapeAndCloseBoxCancel) {
  RunResult escape =
      RunWith(kPlainDialog, [](QtDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_EQ(escape.result, kIdCancel);
  EXPECT_EQ(escape.calls, (std::vector<std::string>{"init", "cancel", "destroy"}));
  RunResult close_box = RunWith(kPlainDialog, [](QtDialog& d) { d.close(); });
  EXPECT_EQ(close_box.result, kIdCancel);
  EXPECT_EQ(close_box.calls, (std::vector<std::string>{"init", "cancel", "destroy"}));
}

TEST(QtDialogRunner, EnterOffAPushButtonIsOk) {
  RunResult run =
      RunWith(kPlainDialog, [](QtDialog& d) { QTest::keyClick(d.Control(1037), Qt::Key_Return); });
  EXPECT_EQ(run.result, kIdOk);
  EXPECT_EQ(run.calls, (std::vector<std::string>{"init", "ok", "destroy"}));
}

TEST(QtDialogRunner, EnterOnAPushButtonClicksIt) {
  RunResult run = RunWith(kPlainDialog, [](QtDialog& d) {
    QTest::keyClick(d.Control(1000), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(run.calls, (std::vector<std::string>{"init", "click 1000", "cancel", "destroy"}));
}

TEST(QtDialogRunner, EnterClicksTheDefaultButtonWhichIsOk) {
  RunResult run = RunWith(kDefaultDialog,
                          [](QtDialog& d) { QTest::keyClick(d.Control(1014), Qt::Key_Return); });
  EXPECT_EQ(run.result, kIdOk);
  EXPECT_EQ(run.calls, (std::vector<std::string>{"init", "ok", "destroy"}));

  RunResult disabled = RunWith(kDefaultDialog, [](QtDialog& d) {
    d.Enable(1, false);
    QTest::keyClick(d.Control(1014), Qt::Key_Return);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(disabled.calls, (std::vector<std::string>{"init", "cancel", "destroy"}));
}

TEST(QtDialogRunner, DialogEndedWhileStartingIsNeverShown) {
  bool shown = false;
  testing::TestApplication();
  testing::RecordingSink sink;
  sink.on_init = [](Controls& c) { c.EndDialog(7); };
  QtDialogRunner runner;
  runner.SetBeforeShow([&](QDialog&) { shown = true; });
  EXPECT_EQ(runner.RunModal(kPlainDialog, sink), 7);
  EXPECT_FALSE(shown);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"init", "destroy"}));
}

TEST(QtDialogRunner, ControlsStillWorkDuringOnDestroy) {
  std::string read_back;
  RunResult run = RunWith(
      kPlainDialog,
      [](QtDialog& d) {
        d.SetText(1000, "still here");
        d.close();
      },
      [&](testing::RecordingSink& sink) {
        sink.on_destroy = [&](Controls& c) { read_back = c.GetText(1000); };
      });
  EXPECT_EQ(read_back, "still here");
}

TEST(QtDialogRunner, FocusStartsOnTheFirstEnabledTabStop) {
  QWidget* focused = nullptr;
  QWidget* check = nullptr;
  RunWith(
      kPlainDialog,
      [&](QtDialog& d) {
        focused = d.focusWidget();
        check = d.Control(1037);
        d.close();
      },
      [](testing::RecordingSink& sink) {
        sink.on_init = [](Controls& c) { c.Enable(1000, false); };
      });
  EXPECT_EQ(focused, check);
}

TEST(QtDialogRunner, ADialogOpenedOverAnotherIsOwnedByIt) {
  testing::TestApplication();
  QtDialogRunner runner;
  testing::RecordingSink outer;
  testing::RecordingSink inner;
  QWidget* outer_window = nullptr;
  QWidget* inner_owner = nullptr;
  bool inner_is_modal = false;
  int inner_result = 0;
  outer.on_init = [&](Controls& c) {
    outer_window = dynamic_cast<QWidget*>(&c);
    QTimer::singleShot(0, [&] { outer.OnControlEvent(1000, ControlEvent::kClicked); });
  };
  outer.on_event = [&](int, ControlEvent) {
    inner_result = runner.RunModal(kDefaultDialog, inner);
    outer.OnCancel();
  };
  inner.on_init = [&](Controls& c) {
    auto* window = dynamic_cast<QWidget*>(&c);
    inner_owner = window->parentWidget();
    QTimer::singleShot(0, [&, window] {
      inner_is_modal = QApplication::activeModalWidget() == window;
      window->close();
    });
  };
  EXPECT_EQ(runner.RunModal(kPlainDialog, outer), kIdCancel);
  EXPECT_EQ(inner_result, kIdCancel);
  EXPECT_EQ(inner_owner, outer_window);
  EXPECT_TRUE(inner_is_modal) << "the window below takes no input meanwhile";
}

}  // namespace
}  // namespace orvalin::qt
