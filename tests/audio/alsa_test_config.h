// An ALSA configuration for tests, added to the system's through the user's configuration
// file ($XDG_CONFIG_HOME/alsa/asoundrc). It defines playback devices that the device
// hints list:
//   orvalin_cq_capture   writes every sample played to a file (slave "null", so no sound
//                        card is needed and playing takes no real time);
//   orvalin_no_card      a hardware device on a card that does not exist;
//   orvalin_fifo         writes into the FIFO StallFifo() beside the capture file: with a
//                        reader that does not read, the writer blocks inside
//                        snd_pcm_writei once the FIFO is full;
//   orvalin_pipe_closes  writes into a program that exits after kPipeClosesAfter bytes;
//   orvalin_described    discards what it plays; named as a station's own device.
// Call before the process first uses ALSA.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/sound_output.h"

namespace orvalin::testing {

inline constexpr const char* kCaptureDevice = "orvalin_cq_capture";
inline constexpr const char* kNoCardDevice = "orvalin_no_card";
inline constexpr const char* kFifoDevice = "orvalin_fifo";
inline constexpr const char* kPipeClosesDevice = "orvalin_pipe_closes";
inline constexpr int kPipeClosesAfter = 4000;
inline constexpr const char* kDescribedDevice = "orvalin_described";

// The number of the device of that name in `sound`'s list; -1 when it is not listed.
inline int DeviceNumber(SoundOutput& sound, std::string_view name) {
  const auto devices = sound.Devices();
  for (std::size_t number = 0; number < devices.size(); ++number) {
    if (devices[number].name == name)
      return static_cast<int>(number);
  }
  return -1;
}

inline std::filesystem::path StallFifo(const std::filesystem::path& capture_file) {
  return capture_file.parent_path() / "stall.fifo";
}

inline void UseTestAlsaConfig(const std::filesystem::path& config_home,
                              const std::filesystem::path& capture_file) {
  std::filesystem::create_directories(config_home / "alsa");
  std::ofstream(config_home / "alsa" / "asoundrc")
      << "pcm." << kCaptureDevice << " {\n"
      << "  type file\n"
      << "  slave.pcm \"null\"\n"
      << "  file \"" << capture_file.string() << "\"\n"
      << "  format \"raw\"\n"
      << "  hint { show on; description \"Test capture\" }\n"
      << "}\n"
      << "pcm." << kNoCardDevice << " {\n"
      << "  type hw\n"
      << "  card 31\n"
      << "  hint { show on; description \"Missing card\" }\n"
      << "}\n"
      << "pcm." << kFifoDevice << " {\n"
      << "  type file\n"
      << "  slave.pcm \"null\"\n"
      << "  file \"" << StallFifo(capture_file).string() << "\"\n"
      << "  format \"raw\"\n"
      << "  hint { show on; description \"Test FIFO\" }\n"
      << "}\n"
      << "pcm." << kPipeClosesDevice << " {\n"
      << "  type file\n"
      << "  slave.pcm \"null\"\n"
      << "  file \"|head -c " << kPipeClosesAfter << " >/dev/null\"\n"
      << "  format \"raw\"\n"
      << "  hint { show on; description \"Test pipe that closes\" }\n"
      << "}\n"
      << "pcm." << kDescribedDevice << " {\n"
      << "  type null\n"
      << "  hint { show on; description \"Test desk, line out\" }\n"
      << "}\n";
  ::setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
}

}  // namespace orvalin::testing
