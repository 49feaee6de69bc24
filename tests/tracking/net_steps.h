// Doppler Sync's steps in what was written to the port, counted up less down.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvalin::testing {

// Number of "UP0;" less number of "DN0;" in a text.
inline long NetSteps(std::string_view text) {
  long net = 0;
  for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
    const std::string_view command = text.substr(i, 4);
    if (command == "UP0;")
      ++net;
    if (command == "DN0;")
      --net;
  }
  return net;
}

// Number of "UPB0;" less number of "DNB0;" in a text: Doppler Sync's steps of VFO B.
inline long NetStepsB(std::string_view text) {
  long net = 0;
  for (std::size_t at = 0; (at = text.find("B0;", at)) != std::string_view::npos; at += 3) {
    if (at >= 2 && text.substr(at - 2, 2) == "UP")
      ++net;
    if (at >= 2 && text.substr(at - 2, 2) == "DN")
      --net;
  }
  return net;
}

}  // namespace orvalin::testing
