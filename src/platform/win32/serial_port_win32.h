// The serial line on a Windows COM port ("\\.\COM<n>"), opened exclusively (no sharing),
// 8N2 with DTR and RTS held off and no handshake. Windows's serial drivers keep other
// programs out of an open port; a named mutex per port keeps a second copy of this
// program out as well where the driver does not (Wine's mapping of a Linux device).
//
// Reads and writes are overlapped. On an idle line the receive thread waits for one byte
// on the read's event and the wake event together (no time-outs, no polling), so Wake
// ends the wait at once; then it takes whatever the driver holds, without waiting.
#pragma once

#include <windows.h>

#include <atomic>

#include "platform/serial_port.h"

namespace orvalin::win32 {

class SerialPortWin32 : public SerialPort {
 public:
  SerialPortWin32();
  ~SerialPortWin32() override;
  SerialPortWin32(const SerialPortWin32&) = delete;
  SerialPortWin32& operator=(const SerialPortWin32&) = delete;

  // False when the port is missing, held by another program, or refuses the settings.
  bool Open(const std::string& device, int baud) override;
  // False once a read or write found the device gone (an adapter unplugged).
  bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE && !gone_; }
  bool Write(std::string_view bytes, std::chrono::milliseconds deadline) override;
  ReadResult Read(std::span<char> buffer) override;
  void Wake() override { SetEvent(wake_); }
  // Written by the filter of dying_gasp_win32.h, when the program installed it.
  void SetDyingGasp(std::string_view bytes) override;
  void Close() override;

 private:
  ReadResult ReadBytes(char* buffer, DWORD count);
  bool Claim(const std::string& device);
  void Release();

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  HANDLE claim_ = nullptr;  // the port's named mutex, held while open
  HANDLE wake_;             // auto-reset: one Wake ends one (the current or the next) Read
  HANDLE read_done_;        // the receive thread's overlapped read
  HANDLE write_done_;       // the user-interface thread's overlapped write

  std::atomic<bool> gone_{false};
};

}  // namespace orvalin::win32
