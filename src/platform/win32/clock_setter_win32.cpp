#include "platform/win32/clock_setter_win32.h"

#include <windows.h>

#include <cerrno>
#include <vector>

namespace orvalin::win32 {
namespace {

class Token {
 public:
  explicit Token(DWORD access) {
    if (!OpenProcessToken(GetCurrentProcess(), access, &handle_))
      handle_ = nullptr;
  }
  ~Token() {
    if (handle_ != nullptr)
      CloseHandle(handle_);
  }
  Token(const Token&) = delete;
  Token& operator=(const Token&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_ACCESS_DENIED:
      return EPERM;
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return EIO;
  }
}

bool ClockPrivilegeId(LUID& id) {
  return LookupPrivilegeValueW(nullptr, SE_SYSTEMTIME_NAME, &id) != 0;
}

// Enables or disables the privilege; false (with GetLastError set) when it is not held.
bool Adjust(HANDLE token, const LUID& id, bool enable) {
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Luid = id;
  privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
  if (!AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr))
    return false;
  // AdjustTokenPrivileges succeeds for a privilege the token lacks, and says so here.
  return GetLastError() != ERROR_NOT_ALL_ASSIGNED;
}

}  // namespace

bool HoldsClockPrivilege() {
  const Token token(TOKEN_QUERY);
  LUID id;
  if (token.get() == nullptr || !ClockPrivilegeId(id))
    return false;
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenPrivileges, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenPrivileges, buffer.data(), size, &size))
    return false;
  const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
  for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
    const LUID& held = privileges->Privileges[i].Luid;
    if (held.LowPart == id.LowPart && held.HighPart == id.HighPart)
      return true;
  }
  return false;
}

bool ClockSetterWin32::SetUtc(const SystemTime& time) {
  const Token token(TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY);
  LUID id;
  if (token.get() == nullptr || !ClockPrivilegeId(id)) {
    last_error_ = ErrnoOf(GetLastError());
    return false;
  }
  if (!Adjust(token.get(), id, true)) {
    last_error_ = EPERM;
    return false;
  }
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(time.year);
  t.wMonth = static_cast<WORD>(time.month);
  t.wDayOfWeek = static_cast<WORD>(time.day_of_week);
  t.wDay = static_cast<WORD>(time.day);
  t.wHour = static_cast<WORD>(time.hour);
  t.wMinute = static_cast<WORD>(time.minute);
  t.wSecond = static_cast<WORD>(time.second);
  t.wMilliseconds = static_cast<WORD>(time.milliseconds);
  const bool set = SetSystemTime(&t) != 0;
  last_error_ = set ? 0 : ErrnoOf(GetLastError());
  (void)Adjust(token.get(), id, false);  // held only around the call; nothing to do if not
  return set;
}

}  // namespace orvalin::win32
