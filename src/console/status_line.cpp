#include "console/status_line.h"

#include <algorithm>

namespace orvalin {

namespace {

constexpr std::string_view kSeparator = " \u00b7 ";

// The fixed parts' places; notices come after both.
int Rank(std::string_view part) {
  if (part == kLinkStatusPart)
    return 0;
  return part == kClockStatusPart ? 1 : 2;
}

}  // namespace

StatusLine::StatusLine(Controls& controls, int id) : controls_(controls), id_(id) {}

void StatusLine::SetStatus(std::string_view part, std::string_view text) {
  const auto it = std::find_if(parts_.begin(), parts_.end(),
                               [part](const auto& entry) { return entry.first == part; });
  if (text.empty()) {
    if (it != parts_.end())
      parts_.erase(it);
  } else if (it != parts_.end()) {
    it->second.assign(text);
  } else {
    // After every part of a rank at or before its own: a new notice goes last.
    const auto place = std::find_if(parts_.begin(), parts_.end(), [part](const auto& entry) {
      return Rank(entry.first) > Rank(part);
    });
    parts_.emplace(place, std::string(part), std::string(text));
  }
  std::string composed = Compose();
  if (composed == shown_)
    return;
  shown_ = std::move(composed);
  controls_.SetText(id_, shown_);
}

std::string_view StatusLine::Part(std::string_view part) const {
  for (const auto& [key, text] : parts_) {
    if (key == part)
      return text;
  }
  return {};
}

std::string StatusLine::Compose() const {
  std::string text;
  bool second_line = false;
  for (const auto& [key, part] : parts_) {
    if (key == kLinkStatusPart) {
      text += part;
      continue;
    }
    if (!text.empty())
      text += second_line ? kSeparator : std::string_view("\n");
    second_line = true;
    text += part;
  }
  return text;
}

}  // namespace orvalin
