#include "radio/vfo_command.h"

namespace orvalin {

std::optional<std::string> VfoCommand(std::string_view letters, std::int64_t hz) {
  constexpr std::size_t kFrequencyDigits = 11;
  if (hz < 0 || hz > kMaxVfoHz)
    return std::nullopt;
  std::string digits(kFrequencyDigits, '0');
  for (auto digit = digits.rbegin(); hz > 0; ++digit, hz /= 10) {
    *digit = static_cast<char>('0' + hz % 10);
  }
  return std::string(letters) + digits + ";";
}

}  // namespace orvalin
