// Sound output with a list of devices set by the test; nothing plays.
#pragma once

#include <string>
#include <vector>

#include "platform/sound_output.h"

namespace orvalin::testing {

class FakeSoundOutput : public SoundOutput {
 public:
  std::vector<SoundDevice> Devices() override { return devices; }
  bool Open(int, const SoundFormat&) override { return false; }
  bool Play(std::span<const std::uint8_t>, std::function<void(bool)>) override { return false; }
  void Stop() override {}
  void Close() override {}
  std::string LastError() const override { return "fake: no playback"; }

  std::vector<SoundDevice> devices;
};

}  // namespace orvalin::testing
