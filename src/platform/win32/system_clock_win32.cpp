#include "platform/win32/system_clock_win32.h"

#include <windows.h>

namespace orvalin::win32 {
namespace {

// FILETIME counts 100 ns from 1601-01-01; this many seconds lie before 1970.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

}  // namespace

UtcNow SystemClockWin32::NowUtc() const {
  FILETIME file_time;
  GetSystemTimePreciseAsFileTime(&file_time);
  const std::int64_t ticks =
      (static_cast<std::int64_t>(file_time.dwHighDateTime) << 32) | file_time.dwLowDateTime;
  const std::int64_t milliseconds = ticks / 10000;
  return {milliseconds / 1000 - kSecondsFrom1601To1970, static_cast<int>(milliseconds % 1000)};
}

LocalDateTime SystemClockWin32::NowLocal() const {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace orvalin::win32
