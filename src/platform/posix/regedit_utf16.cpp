#include "platform/posix/regedit_utf16.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace orvalin {
namespace {

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUnicodeHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kAnsiHeader = "REGEDIT4";
constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

void PutUtf8(char32_t c, std::string& out) {
  const auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

std::string Utf8FromUtf16Le(std::string_view bytes) {
  std::string out;
  // Mostly ASCII: one byte for every two.
  out.reserve(bytes.size() / 2 + 16);
  const auto unit_at = [&](std::size_t i) -> char32_t {
    return static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t unit = unit_at(i);
    if (IsHighSurrogate(unit) && i + 3 < bytes.size() && IsLowSurrogate(unit_at(i + 2))) {
      PutUtf8(0x10000 + ((unit - 0xD800) << 10) + (unit_at(i + 2) - 0xDC00), out);
      i += 2;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      PutUtf8(kReplacement, out);
    } else {
      PutUtf8(unit, out);
    }
  }
  if (i < bytes.size())
    PutUtf8(kReplacement, out);
  return out;
}

}  // namespace

std::optional<std::string> TextFromUtf16(std::string_view bytes) {
  if (bytes.substr(0, kUtf16LeBom.size()) != kUtf16LeBom)
    return std::nullopt;
  std::string text = Utf8FromUtf16Le(bytes.substr(kUtf16LeBom.size()));
  const std::string_view first(text.data(), std::min(text.find_first_of("\r\n"), text.size()));
  if (first == kUnicodeHeader)
    text.replace(0, first.size(), kAnsiHeader);
  return text;
}

}  // namespace orvalin
