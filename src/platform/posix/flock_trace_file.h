// TraceFile on a POSIX file with an flock(2) lock. The lock is taken before the file is
// emptied: open without truncating, lock, then truncate.
//
// Only a regular file reached by this one name is taken, since taking it empties it: a
// symbolic link under the name is not followed (its target stays as it is), and a file
// with other names (hard links) or a FIFO, device or directory is refused. The open never
// waits, so a FIFO under the name cannot hold up the start. A refusal is said once on
// standard error, e.g. "orvalin: TraceFile.txt is a symbolic link: left alone, no CAT
// trace this run".
#pragma once

#include <string>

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

  // Why the last Open failed, e.g. "is a symbolic link"; empty after a success.
  const std::string& Refusal() const { return refusal_; }

 private:
  bool Refuse(const std::string& name, std::string reason);

  int fd_ = -1;
  std::string refusal_;
};

}  // namespace orvalin::posix
