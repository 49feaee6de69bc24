// A sound output that records every call. A playback lasts until the test calls Finish()
// (the buffer has played, or the device failed) or until Stop()/Close(), which complete it
// as the real device does; `done` runs on the calling thread. With `stuck` set, the
// device's thread is stuck in a write: Stop and Close do not end the playback, and Close
// gives it up as the real device does after its wait.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/sound_output.h"

namespace orvalin::testing {

class FakeSoundOutput : public SoundOutput {
 public:
  std::vector<SoundDevice> Devices() override { return devices; }
  void ReloadConfiguration() override { ++reloads; }
  bool Open(int number, const SoundFormat& format) override {
    Note("Open");
    if (!open_succeeds || number < 0 || static_cast<std::size_t>(number) >= devices.size()) {
      last_error = "no such device";
      return false;
    }
    opened_number = number;
    opened_format = format;
    open_ = true;
    return true;
  }
  bool Play(std::span<const std::uint8_t> samples, std::shared_ptr<const void> owner,
            std::function<void(bool ok)> done) override {
    Note("Play");
    if (!open_ || !play_succeeds || done_) {
      last_error = "buffer refused";
      return false;
    }
    played.emplace_back(samples.begin(), samples.end());
    owner_ = std::move(owner);
    done_ = std::move(done);
    return true;
  }
  void Stop() override {
    Note("Stop");
    if (!stuck)
      Finish(true);
  }
  bool Close() override {
    Note("Close");
    open_ = false;
    if (stuck && done_) {
      // Given up: its notice never comes, and what it reads stays with it.
      given_up.push_back(std::move(owner_));
      done_ = nullptr;
      last_error = "the device did not stop; it was abandoned";
      return false;
    }
    Finish(true);
    return true;
  }
  std::string LastError() const override { return last_error; }

  // Test side: the playback ends (`ok` false: the device failed).
  void Finish(bool ok) {
    if (!done_)
      return;
    auto done = std::move(done_);
    done_ = nullptr;
    owner_.reset();
    if (!ok)
      last_error = "device unplugged";
    done(ok);
  }
  bool Playing() const { return static_cast<bool>(done_); }
  bool IsOpen() const { return open_; }

  std::vector<SoundDevice> devices{{"default", "", false}, {"USB Audio CODEC", "", false}};
  int reloads = 0;  // ReloadConfiguration calls
  bool open_succeeds = true;
  bool play_succeeds = true;
  bool stuck = false;
  std::string last_error;
  std::optional<int> opened_number;
  SoundFormat opened_format{};
  std::vector<std::vector<std::uint8_t>> played;      // the samples of each accepted Play
  std::vector<std::shared_ptr<const void>> given_up;  // what given-up playbacks still hold
  std::vector<std::string> calls;                     // "Open", "Play", "Stop", "Close"
  // Runs at the start of every call, with its name, to let a test look at other fakes then.
  std::function<void(const std::string&)> on_call;

 private:
  void Note(const std::string& call) {
    calls.push_back(call);
    if (on_call)
      on_call(call);
  }
  bool open_ = false;
  std::shared_ptr<const void> owner_;
  std::function<void(bool)> done_;
};

}  // namespace orvalin::testing
