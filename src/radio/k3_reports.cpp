#include "radio/k3_reports.h"

#include "radio/k3_commands.h"

namespace orvalin {
namespace {

// Two letters, then eleven digits of hertz.
constexpr std::size_t kVfoLetters = 2;
constexpr std::size_t kFrequencyDigits = 11;

bool HasVfoReportLength(std::string_view text) {
  return text.size() == kVfoLetters + kFrequencyDigits;
}

bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9')
      return false;
  }
  return true;
}

}  // namespace

bool IsRefusal(std::string_view response) {
  return response == k3::kRefusal;
}

std::optional<std::int64_t> VfoFrequency(std::string_view text) {
  if (!HasVfoReportLength(text) || !AllDigits(text.substr(kVfoLetters)))
    return std::nullopt;
  std::int64_t hz = 0;
  for (const char c : text.substr(kVfoLetters))
    hz = hz * 10 + (c - '0');
  return hz;
}

}  // namespace orvalin
