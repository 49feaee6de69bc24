#include "platform/posix/regedit_utf16.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace orvalin::posix {
namespace {

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
// Enough of the start to tell UTF-16 without a mark by its NULs: the header alone is 36
// characters.
constexpr std::size_t kSniffedBytes = 256;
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

enum class ByteOrder { kLittle, kBig };

// Without a mark: UTF-16 when at least half of the first pairs hold one NUL beside a
// non-NUL byte, always on the same side. 8-bit text has no NUL at all.
std::optional<ByteOrder> OrderByNuls(std::string_view bytes) {
  const std::string_view start = bytes.substr(0, std::min(bytes.size(), kSniffedBytes));
  std::size_t pairs = 0;
  std::size_t high_nul = 0;  // "A\0": little-endian ASCII
  std::size_t low_nul = 0;   // "\0A": big-endian ASCII
  for (std::size_t i = 0; i + 1 < start.size(); i += 2, ++pairs) {
    const bool first = start[i] == '\0';
    const bool second = start[i + 1] == '\0';
    high_nul += !first && second;
    low_nul += first && !second;
  }
  if (high_nul > 0 && low_nul == 0 && 2 * high_nul >= pairs)
    return ByteOrder::kLittle;
  if (low_nul > 0 && high_nul == 0 && 2 * low_nul >= pairs)
    return ByteOrder::kBig;
  return std::nullopt;
}

Utf16Text Utf8FromUtf16(std::string_view bytes, ByteOrder order) {
  Utf16Text out;
  // Mostly ASCII: one byte for every two.
  out.text.reserve(bytes.size() / 2 + 16);
  const int low = order == ByteOrder::kLittle ? 0 : 1;
  const auto unit_at = [&](std::size_t i) -> char32_t {
    return static_cast<std::uint8_t>(bytes[i + low]) |
           (static_cast<std::uint8_t>(bytes[i + 1 - low]) << 8);
  };
  // A lone last byte (a file cut short, or a NUL an editor added) is no character.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char32_t unit = unit_at(i);
    if (IsHighSurrogate(unit) && i + 3 < bytes.size() && IsLowSurrogate(unit_at(i + 2))) {
      PutUtf8(0x10000 + ((unit - 0xD800) << 10) + (unit_at(i + 2) - 0xDC00), out.text);
      i += 2;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      PutUtf8(kReplacement, out.text);
      out.whole = false;
    } else {
      PutUtf8(unit, out.text);
    }
  }
  return out;
}

}  // namespace

std::optional<Utf16Text> TextFromUtf16(std::string_view bytes) {
  std::optional<ByteOrder> order;
  if (bytes.starts_with(kUtf16LeBom)) {
    order = ByteOrder::kLittle;
    bytes.remove_prefix(kUtf16LeBom.size());
  } else if (bytes.starts_with(kUtf16BeBom)) {
    order = ByteOrder::kBig;
    bytes.remove_prefix(kUtf16BeBom.size());
  } else {
    order = OrderByNuls(bytes);
  }
  if (!order)
    return std::nullopt;
  Utf16Text out = Utf8FromUtf16(bytes, *order);
  std::string& text = out.text;
  const std::string_view first(text.data(), std::min(text.find_first_of("\r\n"), text.size()));
  if (first == kUnicodeHeader)
    text.replace(0, first.size(), kAnsiHeader);
  return out;
}

}  // namespace orvalin::posix
