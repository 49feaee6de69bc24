#include "platform/win32/dying_gasp_win32.h"

#include <algorithm>
#include <atomic>

namespace orvalin::win32 {
namespace {

constexpr std::size_t kMaxBytes = 32;
// Long enough for 32 bytes at 4800 baud, short enough not to hold up the crash report.
constexpr DWORD kWriteWaitMs = 200;

struct Gasp {
  std::atomic<HANDLE> port{nullptr};
  char bytes[kMaxBytes] = {};
  std::atomic<std::size_t> length{0};
};

Gasp& TheGasp() {
  static Gasp gasp;
  return gasp;
}

LONG WINAPI WriteGasp(EXCEPTION_POINTERS* /*exception*/) {
  Gasp& gasp = TheGasp();
  const HANDLE port = gasp.port.load();
  const std::size_t length = gasp.length.load();
  if (port != nullptr && length > 0) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD written = 0;
    if (!WriteFile(port, gasp.bytes, static_cast<DWORD>(length), &written, &overlapped) &&
        GetLastError() == ERROR_IO_PENDING &&
        WaitForSingleObject(overlapped.hEvent, kWriteWaitMs) != WAIT_OBJECT_0)
      CancelIoEx(port, &overlapped);
    (void)GetOverlappedResult(port, &overlapped, &written, TRUE);
    CloseHandle(overlapped.hEvent);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void SendDyingGaspOnCrash() {
  SetUnhandledExceptionFilter(WriteGasp);
}

void SetDyingGasp(HANDLE port, std::string_view bytes) {
  Gasp& gasp = TheGasp();
  gasp.length = 0;  // never a half-written set of bytes
  gasp.port = nullptr;
  if (bytes.empty() || port == nullptr || port == INVALID_HANDLE_VALUE)
    return;
  const std::size_t length = std::min(bytes.size(), kMaxBytes);
  std::copy_n(bytes.data(), length, gasp.bytes);
  gasp.port = port;
  gasp.length = length;
}

}  // namespace orvalin::win32
