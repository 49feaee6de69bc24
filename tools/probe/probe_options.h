// What orvalin-probe is asked to do while the program starts.
#pragma once

#include <string>

namespace orvalin::probe {

struct ProbeOptions {
  // Print to stderr, when the first window has painted, the time since the process started
  // and since main, and the resident memory (current and peak).
  bool startup_stats = false;
  // Save a PNG of the first window to this file screenshot_delay_ms after it painted, then
  // close every window as the close box does; empty: no screenshot.
  std::string screenshot;
  int screenshot_delay_ms = 3000;
  // With a screenshot: once the first window has painted, click its push button of this
  // caption, and take the PNG of the dialog the click opens (of the first window if none).
  std::string screenshot_open;
};

}  // namespace orvalin::probe
