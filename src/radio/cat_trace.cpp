#include "radio/cat_trace.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "radio/k3_reports.h"

namespace orvalin {
namespace {

// Hands lines to the sink until one would take it past `limit` bytes; then hands it the
// limit line instead, if that fits, and nothing more.
class LimitedSink {
 public:
  LimitedSink(TraceSink& sink, std::uint64_t limit)
      : sink_(sink), limit_(limit), last_line_(FormatLimitLine(limit)) {}

  void Append(std::string_view line) {
    if (full_)
      return;
    if (written_ + line.size() + last_line_.size() > limit_) {
      full_ = true;
      if (written_ + last_line_.size() <= limit_)
        (void)sink_.Append(last_line_);
      return;
    }
    written_ += line.size();
    // A line the sink could not take is lost like one the queue could not: the trace is
    // for diagnosis and must not hold up the link.
    (void)sink_.Append(line);
  }
  bool Full() const { return full_; }

 private:
  TraceSink& sink_;
  const std::uint64_t limit_;
  const std::string last_line_;
  std::uint64_t written_ = 0;  // counted whether or not the sink took them
  bool full_ = false;
};

}  // namespace

CatTrace::CatTrace(const Clock& clock, std::size_t capacity, std::uint64_t byte_limit)
    : clock_(clock), byte_limit_(byte_limit), ring_(std::max<std::size_t>(capacity, 1)) {}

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
  full_.store(false);
  refusals_.store(0);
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
  if (!enabled_.load() || full_.load())
    return;
  // Formatted before the lock, so producers hold it only to move a string in.
  Enqueue(FormatTraceLine(clock_.NowUtc(), direction, bytes));
}

void CatTrace::RecordRefusal(std::string_view bytes) {
  const std::uint64_t count = ++refusals_;
  if (!enabled_.load() || full_.load())
    return;
  Enqueue(FormatRefusalLine(clock_.NowUtc(), bytes, count));
}

void CatTrace::Enqueue(std::string line) {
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
  LimitedSink out(sink, byte_limit_);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return size_ > 0 || stopping_; });
    if (size_ == 0)
      break;  // stopping, and all is written
    Entry entry = std::move(ring_[head_]);
    head_ = (head_ + 1) % ring_.size();
    --size_;
    lock.unlock();
    if (entry.dropped_before > 0)
      out.Append(FormatDroppedLine(entry.dropped_before));
    out.Append(entry.line);
    if (out.Full())
      full_.store(true);
    lock.lock();
  }
  const std::uint64_t dropped_last = std::exchange(dropped_, 0);
  lock.unlock();
  if (dropped_last > 0)
    out.Append(FormatDroppedLine(dropped_last));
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
  const std::string_view bytes = ResponseBytes(chunk);
  if (IsRefusal(bytes.substr(0, bytes.size() - 1))) {
    trace.RecordRefusal(bytes);
  } else {
    trace.Record(TraceDirection::kReceived, bytes);
  }
}

void TraceDroppedResponse(CatTrace& trace, const CatChunk& chunk) {
  trace.Record(TraceDirection::kDropped, ResponseBytes(chunk));
}

}  // namespace orvalin
