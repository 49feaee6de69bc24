// SIGINT, SIGTERM and SIGHUP close the dialogs as the close box does, innermost first.
#include "platform/qt/signal_shutdown.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QTimer>
#include <array>

#include "platform/qt/qt_dialog_runner.h"
#include "recording_sink.h"
#include "test_application.h"

namespace orvalin::qt {
namespace {

constexpr std::array kControls = {
    ControlSpec{1013, ControlKind::kPushButton, "Setup", 10, 10, 50, 14},
};
constexpr DialogTemplate kDialog{102, "Orvalin", 100, 50, kControls};

TEST(SignalShutdown, EachSignalClosesTheOpenDialogs) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    testing::TestApplication();
    SignalShutdown shutdown;
    ASSERT_TRUE(shutdown.Installed());
    QtDialogRunner runner;
    testing::RecordingSink outer;
    testing::RecordingSink inner;
    std::vector<std::string> order;
    outer.on_init = [&](Controls&) {
      QTimer::singleShot(0, [&] { outer.OnControlEvent(1013, ControlEvent::kClicked); });
    };
    outer.on_event = [&](int, ControlEvent) {
      runner.RunModal(kDialog, inner);
      order.push_back("inner returned");
    };
    inner.on_init = [&](Controls&) {
      QTimer::singleShot(0, [&] { kill(getpid(), signal_number); });
    };
    inner.on_destroy = [&](Controls&) { order.push_back("inner destroyed"); };
    outer.on_destroy = [&](Controls&) { order.push_back("outer destroyed"); };

    EXPECT_EQ(runner.RunModal(kDialog, outer), kIdCancel) << signal_number;
    EXPECT_EQ(order,
              (std::vector<std::string>{"inner destroyed", "inner returned", "outer destroyed"}))
        << signal_number;
    EXPECT_EQ(inner.calls, (std::vector<std::string>{"init", "cancel", "destroy"}));
  }
}

TEST(SignalShutdown, PutsThePreviousHandlersBack) {
  testing::TestApplication();
  struct sigaction before = {};
  sigaction(SIGTERM, nullptr, &before);
  {
    SignalShutdown shutdown;
    SignalShutdown second;
    EXPECT_TRUE(shutdown.Installed());
    EXPECT_FALSE(second.Installed()) << "one at a time";
  }
  struct sigaction after = {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace orvalin::qt
