// The astronomy worker's thread: Submit returns while a job runs, a waiting job of a kind is
// replaced by a newer one, jobs of different kinds keep their order, and the destructor waits
// for the job under way and drops those still waiting.
#include "moon/astronomy_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace orvalin {
namespace {

using Kind = AstronomyWorker::Kind;

// A gate the first job waits at until the test opens it.
struct Gate {
  void Wait() {
    std::unique_lock lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [this] { return open; });
  }
  void AwaitEntered() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return entered; });
  }
  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false, open = false;
};

TEST(AstronomyThread, SubmitNeverWaitsAndANewerJobReplacesTheWaitingOne) {
  Gate gate;
  std::mutex ran_mutex;
  std::vector<std::string> ran;
  const auto record = [&](const char* name) {
    return [&, name](AstronomyModels&) {
      std::lock_guard lock(ran_mutex);
      ran.push_back(name);
    };
  };
  {
    AstronomyThread worker;
    worker.Submit(Kind::kChart, [&](AstronomyModels&) { gate.Wait(); });
    gate.AwaitEntered();  // the worker is busy, as long as the test likes
    worker.Submit(Kind::kMutualSearch, record("first search"));
    worker.Submit(Kind::kChart, record("chart"));
    worker.Submit(Kind::kMutualSearch, record("second search"));
    gate.Open();
    // The destructor joins; give the waiting jobs their turn first.
    for (int i = 0; i < 2000; ++i) {
      {
        std::lock_guard lock(ran_mutex);
        if (ran.size() == 2)
          break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"second search", "chart"}));
}

TEST(AstronomyThread, StopsAfterTheJobUnderWayAndDropsTheRest) {
  Gate gate;
  bool dropped_ran = false;
  std::thread opener;
  {
    AstronomyThread worker;
    worker.Submit(Kind::kChart, [&](AstronomyModels&) { gate.Wait(); });
    gate.AwaitEntered();
    worker.Submit(Kind::kMutualSearch, [&](AstronomyModels&) { dropped_ran = true; });
    opener = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      gate.Open();
    });
  }  // joins here, once the gate opens
  opener.join();
  EXPECT_TRUE(gate.open);
  EXPECT_FALSE(dropped_ran);
}

}  // namespace
}  // namespace orvalin
