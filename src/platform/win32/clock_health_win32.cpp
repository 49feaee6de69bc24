#include "platform/win32/clock_health_win32.h"

#include <windows.h>

#include <string_view>
#include <utility>

namespace orvalin::win32 {
namespace {

constexpr wchar_t kWindowsTime[] = L"W32Time";
// Service names of time services, and the names the operator knows them by; the first
// running one is reported. "NTP" is the reference ntpd's Windows service.
constexpr std::pair<const wchar_t*, std::string_view> kServices[] = {
    {kWindowsTime, "Windows Time"},
    {L"NTP", "ntpd"},
};
constexpr wchar_t kWindowsTimeParameters[] =
    L"SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters";

struct ServiceHandle {
  SC_HANDLE handle;
  ~ServiceHandle() {
    if (handle != nullptr)
      CloseServiceHandle(handle);
  }
};

bool Running(SC_HANDLE manager, const wchar_t* name) {
  const ServiceHandle service{OpenServiceW(manager, name, SERVICE_QUERY_STATUS)};
  if (service.handle == nullptr)
    return false;
  SERVICE_STATUS_PROCESS status{};
  DWORD needed = 0;
  return QueryServiceStatusEx(service.handle, SC_STATUS_PROCESS_INFO,
                              reinterpret_cast<BYTE*>(&status), sizeof status, &needed) &&
         status.dwCurrentState == SERVICE_RUNNING;
}

// Windows 10 and later have the precise form; Windows 8 the 32-bit one.
bool ReadAdjustment(bool& disabled) {
  using Precise = BOOL(WINAPI*)(PDWORD64, PDWORD64, PBOOL);
  BOOL off = TRUE;
  if (const HMODULE kernel = GetModuleHandleW(L"kernel32.dll"); kernel != nullptr) {
    if (const auto precise = reinterpret_cast<Precise>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "GetSystemTimeAdjustmentPrecise")));
        precise != nullptr) {
      DWORD64 adjustment = 0, increment = 0;
      if (precise(&adjustment, &increment, &off)) {
        disabled = off != FALSE;
        return true;
      }
    }
  }
  DWORD adjustment = 0, increment = 0;
  if (!GetSystemTimeAdjustment(&adjustment, &increment, &off))
    return false;
  disabled = off != FALSE;
  return true;
}

std::string ReadWindowsTimeType() {
  wchar_t value[64] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kWindowsTimeParameters, L"Type", RRF_RT_REG_SZ, nullptr,
                   value, &size) != ERROR_SUCCESS)
    return {};
  std::string type;
  for (const wchar_t* c = value; *c != L'\0'; ++c)
    type += *c < 0x80 ? static_cast<char>(*c) : '?';
  return type;
}

}  // namespace

ClockHealthReading ClockHealthFromFacts(const WindowsClockFacts& facts) {
  ClockHealthReading reading;
  reading.known = facts.adjustment_known;
  reading.error_known = false;
  reading.service = facts.running_service;
  const bool keeps_nothing =
      facts.running_service == "Windows Time" && facts.w32time_type == "NoSync";
  reading.synchronised =
      !facts.running_service.empty() && !facts.adjustment_disabled && !keeps_nothing;
  return reading;
}

WindowsClockFacts ReadWindowsClockFacts() {
  WindowsClockFacts facts;
  facts.adjustment_known = ReadAdjustment(facts.adjustment_disabled);
  // Connect rights only: enough to ask a service's status, nothing to change.
  const ServiceHandle manager{OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT)};
  if (manager.handle != nullptr) {
    for (const auto& [name, known_as] : kServices) {
      if (Running(manager.handle, name)) {
        facts.running_service = std::string(known_as);
        break;
      }
    }
  }
  facts.w32time_type = ReadWindowsTimeType();
  return facts;
}

}  // namespace orvalin::win32
