#include "platform/qt/qt_event_loop.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <thread>
#include <vector>

#include "test_application.h"

namespace orvalin::qt {
namespace {

using namespace std::chrono_literals;

// Serves Qt events until `done` or a generous time-out.
bool ServeUntil(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }
  return done();
}

TEST(QtEventLoop, TasksPostedFromAnotherThreadRunOnTheUiThreadInOrder) {
  testing::TestApplication();
  QtEventLoop loop;
  std::vector<int> ran;
  bool all_on_ui_thread = true;
  const auto ui_thread = QThread::currentThread();
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) {
      loop.Post([&, i] {
        ran.push_back(i);
        all_on_ui_thread = all_on_ui_thread && QThread::currentThread() == ui_thread;
      });
    }
  });
  poster.join();
  ASSERT_TRUE(ServeUntil([&] { return ran.size() == 100; }));
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(ran[i], i);
  EXPECT_TRUE(all_on_ui_thread);
}

TEST(QtEventLoop, TimersFireByIdUntilKilled) {
  testing::TestApplication();
  QtEventLoop loop;
  std::vector<int> fired;
  loop.SetTimerHandler([&](int id) {
    fired.push_back(id);
    if (id == 2)
      loop.KillTimer(2);  // a one-shot, as the tick uses it
  });
  loop.SetTimer(1, 5ms);
  loop.SetTimer(2, 5ms);
  ASSERT_TRUE(ServeUntil([&] { return std::count(fired.begin(), fired.end(), 1) >= 3; }));
  loop.KillTimer(1);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), 2), 1);
  const auto count = fired.size();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(fired.size(), count) << "killed timers stay quiet";
}

TEST(QtEventLoop, AfterQuitTasksAreDroppedNotRun) {
  testing::TestApplication();
  QtEventLoop loop;
  bool ran = false;
  auto token = std::make_shared<int>(0);
  loop.Post([&ran, token] { ran = true; });  // queued, not yet served
  loop.Quit();
  loop.Post([&ran, token] { ran = true; });
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
  EXPECT_EQ(token.use_count(), 1) << "both tasks destroyed";
  loop.SetTimer(1, 1ms);  // ignored once quit
}

}  // namespace
}  // namespace orvalin::qt
