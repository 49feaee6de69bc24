// One serial line to the transceiver. Writes come from the user-interface thread, reads
// from the receive thread; Close only after the reader has been joined.
#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace orvalin {

enum class ReadStatus {
  kData,   // `count` bytes were read
  kWoken,  // Wake() was called (or a spurious wake-up); no bytes
  kGone,   // the device went away (hang-up, I/O error) or the port is not open
};

struct ReadResult {
  ReadStatus status;
  std::size_t count = 0;
};

// Why the last Open failed, as the system said it, so that the operator can be told what
// to do about it.
enum class OpenFailure {
  kNone,          // the last Open succeeded, or none was made
  kMissing,       // no such device (ENOENT, ENODEV, ENXIO), or no device named at all
  kNotPermitted,  // EACCES, EPERM: the user may not open it (not in the device's group)
  kBusy,          // another open holds it (EBUSY, or the lock of another copy)
  kNotATerminal,  // it opened, but is no serial line (ENOTTY)
  kSpeedRefused,  // the speed has no code on this system, or the driver did not take it
  kOther,         // anything else; `error_number` says what
};

struct OpenError {
  OpenFailure kind = OpenFailure::kNone;
  int error_number = 0;     // the errno of the failing call; 0 when there was none
  std::string system_text;  // the system's words for it (strerror); empty with no errno
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Opens `device` exclusively at `baud`, 8 data bits, no parity, 2 stop bits, no flow
  // control, DTR and RTS off. False when the device is missing, held by another
  // process, or the speed cannot be set; the port then stays closed.
  virtual bool Open(const std::string& device, int baud) = 0;
  virtual bool IsOpen() const = 0;
  // Why the last Open failed; kind kNone after a successful one. Ports that cannot tell
  // say kOther.
  virtual OpenError LastOpenError() const { return {}; }

  // Writes all of `bytes` or gives up at `deadline`. True only when every byte was
  // written. A closed or vanished port gives false at once.
  virtual bool Write(std::string_view bytes, std::chrono::milliseconds deadline) = 0;

  // Blocks until bytes arrive, Wake() is called, or the device is gone; reads whatever
  // is there (at most buffer.size()) in one call.
  virtual ReadResult Read(std::span<char> buffer) = 0;

  // Thread-safe: makes a blocked (or the next) Read return kWoken.
  virtual void Wake() = 0;

  // Bytes that the platform writes to the line as the process's last act if it dies of a
  // fatal signal (a crash) while they are set and the port is open: what puts the radio
  // back in a safe state, such as receive while the transmitter is keyed. Empty clears
  // them; Close clears them too. Best effort: one write that does not wait for room, of
  // at most 32 bytes. Ports that cannot do this ignore it.
  virtual void SetDyingGasp(std::string_view /*bytes*/) {}

  // What the platform found out about the line at the last successful Open, in words for
  // the CAT trace (such as whether the driver took a request for low latency); empty
  // when there is nothing to say.
  virtual std::string OpenNote() const { return {}; }

  virtual void Close() = 0;
};

}  // namespace orvalin
