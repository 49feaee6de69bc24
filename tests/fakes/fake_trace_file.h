// A trace file that another process may hold, and that remembers being opened and closed.
#pragma once

#include <string>
#include <string_view>

#include "platform/trace_file.h"

namespace orvalin::testing {

class FakeTraceFile : public TraceFile {
 public:
  bool Open(const std::string& name) override {
    opened_name = name;
    open_ = !held_elsewhere;
    return open_;
  }
  bool IsOpen() const override { return open_; }
  void Close() override {
    if (open_)
      ++close_count;
    open_ = false;
  }
  bool Append(std::string_view line) override {
    if (!open_)
      return false;
    written += line;
    return true;
  }

  bool held_elsewhere = false;
  std::string opened_name;
  int close_count = 0;
  std::string written;

 private:
  bool open_ = false;
};

}  // namespace orvalin::testing
