#include "console/port_text.h"

namespace orvalin {

namespace {

constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kArrow = "\u2192 ";

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text)
    count += IsContinuationByte(c) ? 0 : 1;
  return count;
}

}  // namespace

std::string ShortPortText(std::string_view described, std::size_t characters) {
  const std::size_t total = CodePoints(described);
  if (total <= characters)
    return std::string(described);
  // The last path starts after the last arrow ("→ …/Com1 → /dev/serial/by-id/usb-...").
  const std::size_t arrow = described.rfind(kArrow);
  const std::size_t path_start = arrow == std::string_view::npos ? 0 : arrow + kArrow.size();
  const std::string_view head = described.substr(0, path_start);
  const std::size_t head_length = CodePoints(head);
  if (head_length + 1 >= characters)
    return std::string(described);  // nothing of the path would be left to show
  std::string_view tail = described.substr(path_start);
  std::size_t keep = characters - head_length - 1;  // the ellipsis takes one
  while (CodePoints(tail) > keep) {
    tail.remove_prefix(1);
    while (!tail.empty() && IsContinuationByte(tail.front()))
      tail.remove_prefix(1);
  }
  return std::string(head) + std::string(kEllipsis) + std::string(tail);
}

}  // namespace orvalin
