// Where the CAT trace goes. Called from the trace's writer thread only, so it may block
// on the disk; nothing else waits for it.
#pragma once

#include <string_view>

namespace orvalin {

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // Appends `line` (one whole line, its "\n" included). False when not all of it could
  // be written (disk full, file gone); the trace goes on with the next line.
  virtual bool Append(std::string_view line) = 0;
};

}  // namespace orvalin
