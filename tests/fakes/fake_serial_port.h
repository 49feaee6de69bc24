// A serial port that records what is written and feeds scripted bytes to the reader.
#pragma once

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace orvalin::testing {

class FakeSerialPort : public SerialPort {
 public:
  bool Open(const std::string& device, int baud) override {
    opened_device = device;
    opened_baud = baud;
    open_ = open_succeeds;
    if (open_) {
      std::lock_guard lock(mutex_);
      gone_ = false;  // a new line
    }
    return open_;
  }
  OpenError LastOpenError() const override { return open_ ? OpenError{} : open_error; }
  bool IsOpen() const override { return open_; }
  bool Write(std::string_view bytes, std::chrono::milliseconds deadline) override {
    last_deadline = deadline;
    if (!open_)
      return false;
    writes.emplace_back(bytes);
    return true;
  }
  ReadResult Read(std::span<char> buffer) override {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return woken_ || !incoming_.empty() || gone_; });
    if (!incoming_.empty()) {
      auto& front = incoming_.front();
      const std::size_t n = std::min(buffer.size(), front.size());
      std::memcpy(buffer.data(), front.data(), n);
      front.erase(0, n);
      if (front.empty())
        incoming_.pop_front();
      return {ReadStatus::kData, n};
    }
    if (woken_) {
      woken_ = false;
      return {ReadStatus::kWoken, 0};
    }
    return {ReadStatus::kGone, 0};
  }
  void Wake() override {
    std::lock_guard lock(mutex_);
    woken_ = true;
    cv_.notify_all();
  }
  void SetDyingGasp(std::string_view bytes) override { dying_gasp = bytes; }
  std::string OpenNote() const override { return open_note; }
  void Close() override {
    open_ = false;
    dying_gasp.clear();
    ++close_count;
  }

  // Test side.
  void Feed(std::string bytes) {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(bytes));
    cv_.notify_all();
  }
  void Vanish() {
    std::lock_guard lock(mutex_);
    gone_ = true;
    cv_.notify_all();
  }
  // Everything written so far, joined.
  std::string Written() const {
    std::string all;
    for (const auto& w : writes)
      all += w;
    return all;
  }

  bool open_succeeds = true;
  OpenError open_error{OpenFailure::kOther, 0, {}};  // said by a failed Open
  std::string opened_device;
  int opened_baud = 0;
  std::vector<std::string> writes;
  std::chrono::milliseconds last_deadline{0};
  int close_count = 0;
  std::string dying_gasp;  // what a crash would write now
  std::string open_note;   // what the port says of the line once open

 private:
  bool open_ = false;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::string> incoming_;
  bool woken_ = false;
  bool gone_ = false;
};

}  // namespace orvalin::testing
