#include "app/setting_parse.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace orvalin {
namespace {

// The blanks of the C locale, whatever the program's locale is.
bool IsBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Skips the blanks and the sign; returns the index of the first character after them.
std::size_t SkipBlanksAndSign(std::string_view text, bool& negative) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return i;
}

}  // namespace

std::int32_t ParseIntSetting(std::string_view text) {
  bool negative = false;
  std::size_t i = SkipBlanksAndSign(text, negative);
  // One past the largest magnitude, so that the negative limit is reachable.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), kLimit);
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

double ParseRealSetting(std::string_view text) {
  bool negative = false;
  const std::size_t i = SkipBlanksAndSign(text, negative);
  // from_chars takes its own '-' and "inf"/"nan"; only digits or a point may start here.
  if (i == text.size() || !(IsDigit(text[i]) || text[i] == '.'))
    return 0.0;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value,
                                            std::chars_format::general);
  (void)end;
  if (error != std::errc())
    return 0.0;
  return negative ? -value : value;
}

std::string FormatRealSetting(double value) {
  // Room for the largest double in fixed notation: 309 digits, sign, point, six decimals.
  char buffer[330];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  if (error != std::errc())
    return {};
  return std::string(buffer, end);
}

}  // namespace orvalin
