// TraceSink over a file descriptor that someone else opened and keeps: the sink neither
// opens nor closes it, so the owner must close it only after the trace has stopped.
#pragma once

#include "platform/trace_sink.h"

namespace orvalin::posix {

class TraceSinkPosix final : public TraceSink {
 public:
  explicit TraceSinkPosix(int fd) : fd_(fd) {}

  bool Append(std::string_view line) override;

 private:
  int fd_;
};

}  // namespace orvalin::posix
