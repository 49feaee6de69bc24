#include "moon/astronomy_thread.h"

#include <algorithm>

#include "moon/utc_calendar.h"

namespace orvalin {

void AstronomyModels::OpenPrecise(FileMapper& mapper, const std::string& path, double height) {
  precise_.SetStationHeight(height);
  height_ = height;
  (void)precise_.Open(mapper, path.empty() ? kDefaultEphemerisFile : path);  // For says
}

MoonModel& AstronomyModels::For(std::int64_t from, bool precise_wanted, bool& precise) {
  const UtcFields utc = BreakDownUtc(from);
  precise = precise_wanted &&
            precise_.Check(utc.year, utc.month, utc.day, UtHours(utc)) == PreciseStatus::kReady;
  if (precise)
    return precise_;
  return analytic_;
}

AstronomyThread::AstronomyThread() : thread_([this] { Run(); }) {}

AstronomyThread::~AstronomyThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_one();
  thread_.join();
}

void AstronomyThread::Submit(Kind kind, Job job) {
  {
    std::lock_guard lock(mutex_);
    const auto same = std::find_if(waiting_.begin(), waiting_.end(),
                                   [kind](const auto& waiting) { return waiting.first == kind; });
    if (same != waiting_.end())
      same->second = std::move(job);
    else
      waiting_.emplace_back(kind, std::move(job));
  }
  wake_.notify_one();
}

void AstronomyThread::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_)
        return;
      job = std::move(waiting_.front().second);
      waiting_.pop_front();
    }
    job(models_);
  }
}

}  // namespace orvalin
