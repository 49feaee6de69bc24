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

TEST(QtEventLoop, EachTimerRunsOnlyItsOwnCallbackUntilStopped) {
  testing::TestApplication();
  QtEventLoop loop;
  int repeating = 0;
  int one_shot = 0;
  const std::unique_ptr<Timer> first = loop.CreateTimer([&] { ++repeating; });
  std::unique_ptr<Timer> second;
  second = loop.CreateTimer([&] {
    ++one_shot;
    second->Stop();  // a one-shot, as the tick uses it
  });
  EXPECT_FALSE(first->Running());
  first->Start(5ms);
  second->Start(5ms);
  EXPECT_TRUE(first->Running());
  ASSERT_TRUE(ServeUntil([&] { return repeating >= 3; }));
  first->Stop();
  EXPECT_FALSE(first->Running());
  EXPECT_EQ(one_shot, 1);
  const int count = repeating;
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(repeating, count) << "stopped timers stay quiet";
}

TEST(QtEventLoop, ADestroyedTimerNeverFires) {
  testing::TestApplication();
  QtEventLoop loop;
  int fired = 0;
  std::unique_ptr<Timer> timer = loop.CreateTimer([&] { ++fired; });
  timer->Start(1ms);
  timer.reset();
  QThread::msleep(5);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(fired, 0);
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
  const std::unique_ptr<Timer> timer = loop.CreateTimer([&ran] { ran = true; });
  timer->Start(1ms);  // ignored once quit
  EXPECT_FALSE(timer->Running());
}

}  // namespace
}  // namespace orvalin::qt
