// The CAT trace: every command written and every response received, one line each, into
// a TraceSink (the trace file). The producers (the user-interface thread writing, the
// receive thread receiving) only format a line and put it into a queue of fixed size;
// one writer thread takes lines out and appends them to the sink, so a slow disk holds
// up nobody but that thread. When the queue is full the line is dropped and counted; the
// count is written as a line of its own before the next line that finds room (or at
// Stop). Off, nothing is formatted or queued.
//
// The sink takes at most a byte limit from each Start: the line that would go past it
// is replaced by one last line saying so (FormatLimitLine), and from then on nothing is
// written, formatted or queued until the next Start. A flood of responses thus cannot
// fill the disk.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/trace_sink.h"
#include "radio/cat_chunk.h"
#include "radio/cat_trace_line.h"

namespace orvalin {

class CatTrace {
 public:
  // Lines held while the writer is behind: several minutes of polling at two lines a
  // second, and a few hundred bytes each at most.
  static constexpr std::size_t kDefaultCapacity = 1024;
  // 10 MiB: a day of polling at two lines a second writes about 5.4 MB.
  static constexpr std::uint64_t kDefaultByteLimit = std::uint64_t{10} << 20;

  // `clock` is read by the producers' threads; it must be safe to read from any thread.
  explicit CatTrace(const Clock& clock, std::size_t capacity = kDefaultCapacity,
                    std::uint64_t byte_limit = kDefaultByteLimit);
  CatTrace(const CatTrace&) = delete;
  CatTrace& operator=(const CatTrace&) = delete;
  ~CatTrace() { Stop(); }

  // Starts the writer thread on `sink`, which must outlive Stop(). A running trace is
  // stopped first.
  void Start(TraceSink& sink);
  // Writes what is queued (and a pending dropped count), then joins the writer. Lines
  // recorded from now on are ignored. Safe to call twice or unstarted.
  void Stop();

  // Any thread, at any time; takes effect with the next Record.
  void SetEnabled(bool on) { enabled_.store(on); }
  bool Enabled() const { return enabled_.load(); }

  // Any thread. Never waits for the sink: queues one line, or counts it as dropped when
  // the queue is full. Nothing while disabled or not started.
  void Record(TraceDirection direction, std::string_view bytes);
  // Any thread: a refusal of the K3 ("?;" in `bytes`), counted whether or not the trace
  // is on, and recorded as Record does with the count so far (FormatRefusalLine).
  void RecordRefusal(std::string_view bytes);
  // The refusals counted since Start (any thread).
  std::uint64_t Refusals() const { return refusals_.load(); }

 private:
  struct Entry {
    std::uint64_t dropped_before = 0;  // lines lost just before this one
    std::string line;
  };

  void WriterLoop(TraceSink& sink);
  void Enqueue(std::string line);

  const Clock& clock_;
  const std::uint64_t byte_limit_;
  std::atomic<bool> enabled_{false};
  std::atomic<bool> full_{false};  // the sink took its byte limit since Start
  std::atomic<std::uint64_t> refusals_{0};

  std::mutex mutex_;  // guards everything below but the thread
  std::condition_variable wake_;
  std::vector<Entry> ring_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::uint64_t dropped_ = 0;
  bool accepting_ = false;
  bool stopping_ = false;

  std::thread writer_;
};

// The receive thread's hook: traces the response of `chunk` with its ";", a refusal as
// such (RecordRefusal).
void TraceResponse(CatTrace& trace, const CatChunk& chunk);
// The receive thread's hook when the window cannot take the response of `chunk`: traces
// it again as dropped.
void TraceDroppedResponse(CatTrace& trace, const CatChunk& chunk);

}  // namespace orvalin
