// A serial port that passes every call to a real one and watches the reader: how many
// reads were made, and whether the port was closed while a read was still running.
#pragma once

#include <atomic>

#include "platform/serial_port.h"

namespace orvalin::testing {

class WatchedSerialPort : public SerialPort {
 public:
  explicit WatchedSerialPort(SerialPort& real) : real_(real) {}

  bool Open(const std::string& device, int baud) override {
    closed = false;  // a read from now on is on the new line
    return real_.Open(device, baud);
  }
  OpenError LastOpenError() const override { return real_.LastOpenError(); }
  bool IsOpen() const override { return real_.IsOpen(); }
  bool Write(std::string_view bytes, std::chrono::milliseconds deadline) override {
    return real_.Write(bytes, deadline);
  }
  ReadResult Read(std::span<char> buffer) override {
    ++reads;
    ++reads_running;
    if (closed)
      read_after_close = true;
    const ReadResult result = real_.Read(buffer);
    --reads_running;
    return result;
  }
  void Wake() override { real_.Wake(); }
  void SetDyingGasp(std::string_view bytes) override { real_.SetDyingGasp(bytes); }
  std::string OpenNote() const override { return real_.OpenNote(); }
  void Close() override {
    if (reads_running.load() != 0)
      closed_during_read = true;
    closed = true;
    real_.Close();
  }

  std::atomic<long> reads{0};
  std::atomic<int> reads_running{0};
  std::atomic<bool> closed{false};
  std::atomic<bool> closed_during_read{false};
  std::atomic<bool> read_after_close{false};

 private:
  SerialPort& real_;
};

}  // namespace orvalin::testing
