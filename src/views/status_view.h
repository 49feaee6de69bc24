// The status line at the foot of the operator's window, as the logic sees it: parts by
// key, each one short text, shown in a fixed order (the link first). A part with an empty
// text is taken off the line. Implemented by the console (console/status_line.h) and by
// a recording fake in tests. User-interface thread only; the window cannot refuse a part.
#pragma once

#include <string_view>

namespace orvalin {

// The parts the line is built around; any other key is a notice after them.
inline constexpr std::string_view kLinkStatusPart = "link";
inline constexpr std::string_view kClockStatusPart = "clock";

class StatusView {
 public:
  virtual ~StatusView() = default;
  virtual void SetStatus(std::string_view part, std::string_view text) = 0;
};

}  // namespace orvalin
