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
  if (CodePoints(described) <= characters)
    return std::string(described);
  // The device after the last arrow says most ("→ …/Com1 → /dev/pts/3"): the link before
  // it goes first, then the start of the device's path.
  const std::size_t arrow = described.rfind(kArrow);
  std::string_view tail =
      arrow == std::string_view::npos ? described : described.substr(arrow + kArrow.size());
  const std::string head = arrow == std::string_view::npos ? "" : std::string(kArrow);
  if (CodePoints(head) + CodePoints(tail) <= characters)
    return head + std::string(tail);
  const std::size_t keep =
      characters > CodePoints(head) + 1 ? characters - CodePoints(head) - 1 : 1;
  while (CodePoints(tail) > keep) {
    tail.remove_prefix(1);
    while (!tail.empty() && IsContinuationByte(tail.front()))
      tail.remove_prefix(1);
  }
  return head + std::string(kEllipsis) + std::string(tail);
}

}  // namespace orvalin
