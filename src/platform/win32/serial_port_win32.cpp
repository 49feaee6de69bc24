#include "platform/win32/serial_port_win32.h"

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {
namespace {

// Overlapped reads that end as soon as a byte is there, with whatever has come: the
// documented pairing of MAXDWORD interval and multiplier with a total constant; the
// constant only bounds an idle wait, which then simply starts again.
constexpr DWORD kIdleReadMs = 60 * 60 * 1000;

bool SetLine(HANDLE handle, int baud) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(handle, &dcb))
    return false;
  dcb.BaudRate = static_cast<DWORD>(baud);
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = TWOSTOPBITS;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  // Held off: a K3 that keys on DTR or RTS (CONFIG:PTT-KEY) must not be keyed by us.
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  if (!SetCommState(handle, &dcb))
    return false;
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = kIdleReadMs;
  return SetCommTimeouts(handle, &timeouts) != 0;
}

}  // namespace

SerialPortWin32::SerialPortWin32()
    : wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      read_done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      write_done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

SerialPortWin32::~SerialPortWin32() {
  Close();
  CloseHandle(wake_);
  CloseHandle(read_done_);
  CloseHandle(write_done_);
}

bool SerialPortWin32::Open(const std::string& device, int baud) {
  Close();
  if (device.empty() || baud <= 0)
    return false;
  // No sharing: a second program (or a second copy) gets "access denied".
  HANDLE handle = CreateFileW(Widen(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return false;
  if (GetFileType(handle) != FILE_TYPE_CHAR || !SetLine(handle, baud)) {
    CloseHandle(handle);
    return false;
  }
  PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
  ResetEvent(wake_);
  gone_ = false;
  handle_ = handle;
  return true;
}

bool SerialPortWin32::Write(std::string_view bytes, std::chrono::milliseconds deadline) {
  if (!IsOpen())
    return false;
  if (bytes.empty())
    return true;
  OVERLAPPED overlapped{};
  overlapped.hEvent = write_done_;
  ResetEvent(write_done_);
  DWORD written = 0;
  if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &overlapped)) {
    if (GetLastError() != ERROR_IO_PENDING) {
      gone_ = true;
      return false;
    }
    const DWORD wait_ms = deadline.count() <= 0 ? 0 : static_cast<DWORD>(deadline.count());
    if (WaitForSingleObject(write_done_, wait_ms) != WAIT_OBJECT_0)
      CancelIoEx(handle_, &overlapped);
    if (!GetOverlappedResult(handle_, &overlapped, &written, TRUE)) {
      if (GetLastError() != ERROR_OPERATION_ABORTED)
        gone_ = true;
      return false;
    }
  }
  return written == bytes.size();
}

ReadResult SerialPortWin32::Read(std::span<char> buffer) {
  if (!IsOpen())
    return {ReadStatus::kGone};
  for (;;) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = read_done_;
    ResetEvent(read_done_);
    DWORD count = 0;
    if (!ReadFile(handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &count, &overlapped)) {
      if (GetLastError() != ERROR_IO_PENDING) {
        gone_ = true;
        return {ReadStatus::kGone};
      }
      const HANDLE waits[] = {read_done_, wake_};
      if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        CancelIoEx(handle_, &overlapped);
        // Bytes that came just before the cancel are not lost: they are returned now.
        if (GetOverlappedResult(handle_, &overlapped, &count, TRUE) && count > 0)
          return {ReadStatus::kData, count};
        return {ReadStatus::kWoken};
      }
      if (!GetOverlappedResult(handle_, &overlapped, &count, FALSE)) {
        gone_ = true;
        return {ReadStatus::kGone};
      }
    }
    if (count > 0)
      return {ReadStatus::kData, count};
    // The idle bound passed with nothing on the line; a pending Wake still counts.
    if (WaitForSingleObject(wake_, 0) == WAIT_OBJECT_0)
      return {ReadStatus::kWoken};
  }
}

void SerialPortWin32::Close() {
  if (handle_ == INVALID_HANDLE_VALUE)
    return;
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  gone_ = false;
}

}  // namespace orvalin::win32
