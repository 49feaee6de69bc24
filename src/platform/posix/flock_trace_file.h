// TraceFile on a POSIX file with an flock(2) lock. The lock is taken before the file is
// emptied: open without truncating, lock, then truncate.
#pragma once

#include "platform/trace_file.h"

namespace orvalin::posix {

class FlockTraceFile final : public TraceFile {
 public:
  FlockTraceFile() = default;
  ~FlockTraceFile() override { Close(); }
  FlockTraceFile(const FlockTraceFile&) = delete;
  FlockTraceFile& operator=(const FlockTraceFile&) = delete;

  bool Open(const std::string& name) override;
  bool IsOpen() const override { return fd_ >= 0; }
  void Close() override;
  // Appends to the held file; false when it is not held or the write fails.
  bool Append(std::string_view line) override;

 private:
  int fd_ = -1;
};

}  // namespace orvalin::posix
