// A serial port that traces every write and passes every call on to the real port.
// A write is traced as ">" before it is made, so that its line always comes before the
// line of the reply (which the receive thread may trace while the write is still
// returning); a write that does not complete adds a ">!" line with the same bytes.
// Reads are not traced here: the receive thread traces whole responses (TraceResponse).
// A successful Open adds the port's OpenNote as a "#" line.
#pragma once

#include "platform/serial_port.h"
#include "radio/cat_trace.h"

namespace orvalin {

class TracingSerialPort final : public SerialPort {
 public:
  TracingSerialPort(SerialPort& port, CatTrace& trace) : port_(port), trace_(trace) {}

  bool Open(const std::string& device, int baud) override;
  bool IsOpen() const override { return port_.IsOpen(); }
  OpenError LastOpenError() const override { return port_.LastOpenError(); }
  bool Write(std::string_view bytes, std::chrono::milliseconds deadline) override;
  ReadResult Read(std::span<char> buffer) override { return port_.Read(buffer); }
  void Wake() override { port_.Wake(); }
  void SetDyingGasp(std::string_view bytes) override { port_.SetDyingGasp(bytes); }
  std::string OpenNote() const override { return port_.OpenNote(); }
  void Close() override { port_.Close(); }

 private:
  SerialPort& port_;
  CatTrace& trace_;
};

}  // namespace orvalin
