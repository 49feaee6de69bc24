// The trace file: created empty in the working directory at start and held until
// shutdown; only the CAT trace writes to it, when the operator turns it on. It is held
// exclusively, and only emptied once held, so a second copy of the program neither gets
// it nor empties the first one's.
#pragma once

#include <string>

#include "platform/trace_sink.h"

namespace orvalin {

class TraceFile : public TraceSink {
 public:
  virtual ~TraceFile() = default;
  // Takes `name` (relative names from the working directory): creates it, or empties it
  // once it is ours. False when another process holds it, it cannot be created, or it is
  // not a regular file of that one name (a symbolic link, a file with other names, a FIFO
  // or a device); the file is then left as it was. Never waits.
  virtual bool Open(const std::string& name) = 0;
  virtual bool IsOpen() const = 0;
  // Lets it go (the file stays, empty). Nothing when not open.
  virtual void Close() = 0;
};

}  // namespace orvalin
