// Hands the K3's responses from the receive thread to the user-interface thread through a
// queue of fixed size. A line that floods the program (a fast link, a radio stuck
// repeating a report) thus costs at most the queue, however far the window falls behind:
// the responses beyond it are dropped and counted, never waited for.
//
// One task at a time is posted to the event loop: it hands the window the responses held
// when it starts, in order, and posts itself again if more have come meanwhile, so that
// timers and clicks still get their turn during a flood.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/event_loop.h"
#include "radio/cat_chunk.h"

namespace orvalin {

class ResponseQueue {
 public:
  // About two seconds of VFO reports ("FA" and 11 digits) at 38400 baud, and 2 MB
  // (512 chunks of 4 kB) however fast the line.
  static constexpr std::size_t kDefaultCapacity = 512;

  using Handler = std::function<void(CatChunk&)>;

  // `handler` runs on the user-interface thread, once per response taken, in order.
  ResponseQueue(EventLoop& loop, Handler handler, std::size_t capacity = kDefaultCapacity);
  // User-interface thread, once the producer has stopped. The responses still held are
  // dropped; a task already posted then does nothing.
  ~ResponseQueue();
  ResponseQueue(const ResponseQueue&) = delete;
  ResponseQueue& operator=(const ResponseQueue&) = delete;

  // One producer thread. Never waits for the user-interface thread: moves `chunk` in and
  // returns true; or, when the queue is full, leaves `chunk` with the caller, counts it as
  // dropped and returns false.
  bool TryPush(std::unique_ptr<CatChunk>& chunk);

  // Any thread.
  std::size_t Capacity() const;
  std::uint64_t Dropped() const;  // responses refused since construction
  std::size_t MostHeld() const;   // the most responses held at once since construction

 private:
  struct Shared;
  static void PostDrain(const std::shared_ptr<Shared>& shared);
  static void Drain(const std::shared_ptr<Shared>& shared);
  std::shared_ptr<Shared> shared_;  // with the posted task, which must not outlive it
};

}  // namespace orvalin
