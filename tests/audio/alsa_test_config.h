// An ALSA configuration for tests, added to the system's through the user's configuration
// file ($XDG_CONFIG_HOME/alsa/asoundrc). It defines two playback devices that the device
// hints list:
//   orvalin_cq_capture  writes every sample played to a file (slave "null", so no sound
//                       card is needed and playing takes no real time);
//   orvalin_no_card     a hardware device on a card that does not exist.
// Call before the process first uses ALSA.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace orvalin::testing {

inline constexpr const char* kCaptureDevice = "orvalin_cq_capture";
inline constexpr const char* kNoCardDevice = "orvalin_no_card";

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
      << "}\n";
  ::setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
}

}  // namespace orvalin::testing
