#include "radio/cat_trace.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace orvalin {

CatTrace::CatTrace(const Clock& clock, std::size_t capacity)
    : clock_(clock), ring_(std::max<std::size_t>(capacity, 1)) {}

void CatTrace::Start(TraceSink& sink) {
  Stop();
  {
    std::lock_guard lock(mutex_);
    head_ = 0;
    size_ = 0;
    dropped_ = 0;
    accepting_ = true;
    stopping_ = false;
  }
  writer_ = std::thread([this, &sink] { WriterLoop(sink); });
}

void CatTrace::Stop() {
  {
    std::lock_guard lock(mutex_);
    accepting_ = false;
    stopping_ = true;
  }
  wake_.notify_one();
  if (writer_.joinable())
    writer_.join();
}

void CatTrace::Record(TraceDirection direction, std::string_view bytes) {
  if (!enabled_.load())
    return;
  // Formatted before the lock, so producers hold it only to move a string in.
  std::string line = FormatTraceLine(clock_.NowUtc(), direction, bytes);
  {
    std::lock_guard lock(mutex_);
    if (!accepting_)
      return;
    if (size_ == ring_.size()) {
      ++dropped_;
      return;
    }
    Entry& entry = ring_[(head_ + size_) % ring_.size()];
    entry.dropped_before = std::exchange(dropped_, 0);
    entry.line = std::move(line);
    ++size_;
  }
  wake_.notify_one();
}

void CatTrace::WriterLoop(TraceSink& sink) {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return size_ > 0 || stopping_; });
    if (size_ == 0)
      break;  // stopping, and all is written
    Entry entry = std::move(ring_[head_]);
    head_ = (head_ + 1) % ring_.size();
    --size_;
    lock.unlock();
    // A line the sink could not take is lost like one the queue could not: the trace is
    // for diagnosis and must not hold up the link.
    if (entry.dropped_before > 0)
      (void)sink.Append(FormatDroppedLine(entry.dropped_before));
    (void)sink.Append(entry.line);
    lock.lock();
  }
  const std::uint64_t dropped_last = std::exchange(dropped_, 0);
  lock.unlock();
  if (dropped_last > 0)
    (void)sink.Append(FormatDroppedLine(dropped_last));
}

namespace {

// The response of `chunk` with its ";". Count comes from the cutter, but the chunk is a
// plain record: never read past Data.
std::string_view ResponseBytes(const CatChunk& chunk) {
  constexpr auto kLast = static_cast<std::int32_t>(std::tuple_size_v<decltype(chunk.Data)> - 1);
  const auto count = static_cast<std::size_t>(std::clamp<std::int32_t>(chunk.Count, 0, kLast));
  return std::string_view(chunk.Data.data(), count + 1);
}

}  // namespace

void TraceResponse(CatTrace& trace, const CatChunk& chunk) {
  trace.Record(TraceDirection::kReceived, ResponseBytes(chunk));
}

void TraceDroppedResponse(CatTrace& trace, const CatChunk& chunk) {
  trace.Record(TraceDirection::kDropped, ResponseBytes(chunk));
}

}  // namespace orvalin
