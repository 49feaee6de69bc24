#include "platform/win32/serial_port_win32.h"

#include <algorithm>
#include <cctype>

#include "platform/win32/dying_gasp_win32.h"
#include "platform/win32/wide_text.h"

namespace orvalin::win32 {
namespace {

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
  // No time-outs: a read waits until it has the bytes it asks for. Read asks only for
  // what the driver holds, or for one byte when it holds none.
  COMMTIMEOUTS timeouts{};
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
  if (!Claim(device))
    return false;
  // No sharing: a second program gets "access denied".
  HANDLE handle = CreateFileW(Widen(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_CHAR ||
      !SetLine(handle, baud)) {
    if (handle != INVALID_HANDLE_VALUE)
      CloseHandle(handle);
    Release();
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

// Reads `count` bytes into `buffer`; kWoken (nothing read) when the wake event came
// first, kGone when the device failed.
ReadResult SerialPortWin32::ReadBytes(char* buffer, DWORD count) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = read_done_;
  ResetEvent(read_done_);
  DWORD got = 0;
  if (ReadFile(handle_, buffer, count, &got, &overlapped))
    return {ReadStatus::kData, got};
  if (GetLastError() != ERROR_IO_PENDING) {
    gone_ = true;
    return {ReadStatus::kGone};
  }
  const HANDLE waits[] = {read_done_, wake_};
  const bool woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0;
  if (woken)
    CancelIoEx(handle_, &overlapped);
  if (GetOverlappedResult(handle_, &overlapped, &got, TRUE) && got > 0)
    return {ReadStatus::kData, got};  // a byte that came just before the cancel is kept
  if (!woken && GetLastError() != ERROR_OPERATION_ABORTED) {
    gone_ = true;
    return {ReadStatus::kGone};
  }
  return {ReadStatus::kWoken};
}

ReadResult SerialPortWin32::Read(std::span<char> buffer) {
  if (!IsOpen())
    return {ReadStatus::kGone};
  if (buffer.empty() || WaitForSingleObject(wake_, 0) == WAIT_OBJECT_0)
    return {ReadStatus::kWoken};
  const auto size = static_cast<DWORD>(buffer.size());
  COMSTAT status{};
  DWORD errors = 0;
  if (!ClearCommError(handle_, &errors, &status)) {
    gone_ = true;
    return {ReadStatus::kGone};
  }
  if (status.cbInQue > 0)
    return ReadBytes(buffer.data(), std::min(status.cbInQue, size));
  // The line is idle: wait for one byte, then take whatever came with it.
  ReadResult first = ReadBytes(buffer.data(), 1);
  if (first.status != ReadStatus::kData || size == 1)
    return first;
  if (ClearCommError(handle_, &errors, &status) && status.cbInQue > 0) {
    const ReadResult more = ReadBytes(buffer.data() + 1, std::min(status.cbInQue, size - 1));
    if (more.status == ReadStatus::kData)
      first.count += more.count;
  }
  return first;
}

void SerialPortWin32::SetDyingGasp(std::string_view bytes) {
  win32::SetDyingGasp(IsOpen() ? handle_ : nullptr, bytes);
}

void SerialPortWin32::Close() {
  if (handle_ == INVALID_HANDLE_VALUE)
    return;
  win32::SetDyingGasp(nullptr, {});
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  gone_ = false;
  Release();
}

bool SerialPortWin32::Claim(const std::string& device) {
  // One name per port in this session: "\\.\COM3" and "COM3" are the same port.
  std::string port = device.substr(device.find_last_of('\\') + 1);
  for (char& c : port)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The mutex's existence is the claim; nobody waits on it.
  claim_ = CreateMutexW(nullptr, FALSE, Widen("Local\\Q7zrv_Orvalin." + port).c_str());
  if (claim_ != nullptr && GetLastError() != ERROR_ALREADY_EXISTS)
    return true;
  Release();
  return false;
}

void SerialPortWin32::Release() {
  if (claim_ == nullptr)
    return;
  CloseHandle(claim_);
  claim_ = nullptr;
}

}  // namespace orvalin::win32
