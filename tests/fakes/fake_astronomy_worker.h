// The astronomy worker without a thread: a job runs at once on the caller's thread, with
// models of its own, or with `hold` set waits until RunHeld (a worker busy for as long as the
// test likes). Results still come back through the event loop, as from the real worker.
#pragma once

#include <utility>
#include <vector>

#include "moon/astronomy_worker.h"

namespace orvalin::testing {

class FakeAstronomyWorker : public AstronomyWorker {
 public:
  void Submit(Kind kind, Job job) override {
    submitted.push_back(kind);
    if (hold)
      held_.push_back(std::move(job));
    else
      job(models);
  }

  // Runs the jobs held so far, in order; returns how many ran.
  int RunHeld() {
    std::vector<Job> jobs;
    jobs.swap(held_);
    for (Job& job : jobs)
      job(models);
    return static_cast<int>(jobs.size());
  }

  bool hold = false;
  std::vector<Kind> submitted;
  AstronomyModels models;

 private:
  std::vector<Job> held_;
};

}  // namespace orvalin::testing
