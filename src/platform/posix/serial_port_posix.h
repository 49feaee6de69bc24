// The serial line on a POSIX terminal device (a USB serial adapter, or a pseudo-terminal
// in tests). The open is exclusive twice over: TIOCEXCL keeps other opens out (root
// excepted) and an advisory flock keeps a second copy of the program out, root included.
// With a guardian executable named, each open port has a port guardian
// (port_guardian.h) that sends the armed dying gasp if the program dies by any means.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/posix/port_guardian.h"
#include "platform/posix/wakeable_descriptor.h"
#include "platform/serial_port.h"

namespace orvalin::posix {

// The termios code for `baud`, when the system has one.
std::optional<unsigned> BaudCode(int baud);

class SerialPortPosix : public SerialPort {
 public:
  // `guardian_program`: the orvalin-port-guardian to start with each open port (main passes
  // GuardianOfProgram()); empty, no guardian.
  explicit SerialPortPosix(std::string guardian_program = {})
      : guardian_(std::move(guardian_program)) {}
  ~SerialPortPosix() override { Close(); }
  SerialPortPosix(const SerialPortPosix&) = delete;
  SerialPortPosix& operator=(const SerialPortPosix&) = delete;

  // Fails when `device` is missing, is not a terminal, is locked by another open, or
  // `baud` has no termios speed. Asks the driver for low latency (serial_low_latency.h);
  // a driver without it is no failure, and OpenNote says what came of it.
  bool Open(const std::string& device, int baud) override;
  std::string OpenNote() const override { return open_note_; }
  OpenError LastOpenError() const override { return open_error_; }
  // False once the device has gone away (unplugged, pseudo-terminal closed).
  bool IsOpen() const override { return io_.IsOpen(); }
  bool Write(std::string_view bytes, std::chrono::milliseconds deadline) override {
    return io_.Write(bytes, deadline);
  }
  ReadResult Read(std::span<char> buffer) override { return io_.Read(buffer); }
  void Wake() override { io_.Wake(); }
  // Armed with process_signals.h (only a program that called SendDyingGaspOnFatalSignals
  // writes it on a crash) and told to the guardian, which writes it on any other death.
  void SetDyingGasp(std::string_view bytes) override;
  void Close() override;

 private:
  WakeableDescriptor io_;
  PortGuardian guardian_;
  std::string open_note_;
  OpenError open_error_;
};

// What an errno of open(), flock() or ioctl() on a serial device means to the operator.
OpenFailure OpenFailureOf(int error_number);

}  // namespace orvalin::posix
