// TraceFile on a Windows file held without write sharing: while the program runs, no other
// program (nor a second copy) can open it for writing, though anyone may read it. The
// file is emptied only once it is held.
//
// Only a regular file reached by this one name is taken, since taking it empties it: a
// symbolic link or junction under the name is not followed, and a file with other names
// (hard links) or a device is refused.
#pragma once

#include <windows.h>

#include <string>

#include "platform/trace_file.h"

namespace orvalin::win32 {

class TraceFileWin32 final : public TraceFile {
 public:
  TraceFileWin32() = default;
  ~TraceFileWin32() override { Close(); }
  TraceFileWin32(const TraceFileWin32&) = delete;
  TraceFileWin32& operator=(const TraceFileWin32&) = delete;

  bool Open(const std::string& name) override;
  bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }
  void Close() override;
  bool Append(std::string_view line) override;
  // Why the last Open failed, e.g. "is a symbolic link"; empty after a success.
  const std::string& Refusal() const { return refusal_; }

 private:
  bool Refuse(HANDLE handle, std::string reason);
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::string refusal_;
};

}  // namespace orvalin::win32
