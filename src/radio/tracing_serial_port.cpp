#include "radio/tracing_serial_port.h"

namespace orvalin {

bool TracingSerialPort::Open(const std::string& device, int baud) {
  if (!port_.Open(device, baud))
    return false;
  if (const std::string note = port_.OpenNote(); !note.empty())
    trace_.Record(TraceDirection::kNote, note);
  return true;
}

bool TracingSerialPort::Write(std::string_view bytes, std::chrono::milliseconds deadline) {
  trace_.Record(TraceDirection::kWritten, bytes);
  const bool written = port_.Write(bytes, deadline);
  if (!written)
    trace_.Record(TraceDirection::kWriteFailed, bytes);
  return written;
}

}  // namespace orvalin
