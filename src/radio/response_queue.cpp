#include "radio/response_queue.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace orvalin {

struct ResponseQueue::Shared {
  Shared(EventLoop& loop, Handler handler, std::size_t capacity)
      : loop(loop), handler(std::move(handler)), ring(std::max<std::size_t>(capacity, 1)) {}

  EventLoop& loop;
  const Handler handler;

  mutable std::mutex mutex;  // guards what follows; never held while the handler runs
  std::vector<std::unique_ptr<CatChunk>> ring;
  std::size_t head = 0;
  std::size_t size = 0;
  bool drain_posted = false;  // a drain task is in the loop's queue or running
  std::uint64_t dropped = 0;
  std::size_t most_held = 0;
};

ResponseQueue::ResponseQueue(EventLoop& loop, Handler handler, std::size_t capacity)
    : shared_(std::make_shared<Shared>(loop, std::move(handler), capacity)) {}

ResponseQueue::~ResponseQueue() = default;

bool ResponseQueue::TryPush(std::unique_ptr<CatChunk>& chunk) {
  Shared& s = *shared_;
  {
    std::lock_guard lock(s.mutex);
    if (s.size == s.ring.size()) {
      ++s.dropped;
      return false;
    }
    s.ring[(s.head + s.size) % s.ring.size()] = std::move(chunk);
    ++s.size;
    s.most_held = std::max(s.most_held, s.size);
    if (std::exchange(s.drain_posted, true))
      return true;
  }
  // Posted outside the lock: the loop's own lock is never taken inside ours.
  PostDrain(shared_);
  return true;
}

void ResponseQueue::PostDrain(const std::shared_ptr<Shared>& shared) {
  shared->loop.Post([weak = std::weak_ptr<Shared>(shared)] {
    if (const auto alive = weak.lock())
      Drain(alive);
  });
}

void ResponseQueue::Drain(const std::shared_ptr<Shared>& shared) {
  Shared& s = *shared;
  std::size_t batch = 0;
  {
    std::lock_guard lock(s.mutex);
    batch = s.size;
  }
  // Only what was held at the start: a producer as fast as the window would otherwise
  // keep this task running for ever.
  for (; batch > 0; --batch) {
    std::unique_ptr<CatChunk> chunk;
    {
      std::lock_guard lock(s.mutex);
      chunk = std::move(s.ring[s.head]);
      s.head = (s.head + 1) % s.ring.size();
      --s.size;
    }
    s.handler(*chunk);
  }
  {
    std::lock_guard lock(s.mutex);
    if (s.size == 0) {
      s.drain_posted = false;
      return;
    }
  }
  PostDrain(shared);
}

std::size_t ResponseQueue::Capacity() const {
  return shared_->ring.size();
}

std::uint64_t ResponseQueue::Dropped() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->dropped;
}

std::size_t ResponseQueue::MostHeld() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->most_held;
}

}  // namespace orvalin
