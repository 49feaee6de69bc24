// The astronomy worker on a thread of its own: started by the constructor, stopped and
// joined by the destructor after the job under way (at most some 160 ms); jobs still waiting
// are dropped. At most one job of each kind waits, so memory stays bounded.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "moon/astronomy_worker.h"

namespace orvalin {

class AstronomyThread : public AstronomyWorker {
 public:
  AstronomyThread();
  ~AstronomyThread() override;
  AstronomyThread(const AstronomyThread&) = delete;
  AstronomyThread& operator=(const AstronomyThread&) = delete;

  void Submit(Kind kind, Job job) override;

 private:
  void Run();

  AstronomyModels models_;  // the worker thread's alone
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<Kind, Job>> waiting_;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace orvalin
