#include "settings/stored_value.h"

#include <cstddef>
#include <utility>

#include "settings/settings_numbers.h"

namespace orvalin {
namespace {

// A value is queried into a buffer of 256 bytes, its terminating NUL included; a longer
// value does not fit and counts as unreadable.
constexpr std::size_t kQueryBufferBytes = 256;

// The stored value as the query buffer gives it back.
std::optional<StoredValue> Fitting(std::optional<StoredValue> value) {
  if (value && value->type == ValueType::kSz) {
    if (value->text.size() + 1 > kQueryBufferBytes)
      return std::nullopt;
    // The text ends at its first NUL, as the C string in the buffer would.
    const std::size_t nul = value->text.find('\0');
    if (nul != std::string::npos)
      value->text.resize(nul);
  }
  return value;
}

}  // namespace

std::optional<std::string> TextFromStore(std::optional<StoredValue> value) {
  value = Fitting(std::move(value));
  if (!value || value->type != ValueType::kSz)
    return std::nullopt;
  return std::move(value->text);
}

std::optional<std::int32_t> DwordFromStore(std::optional<StoredValue> value) {
  value = Fitting(std::move(value));
  if (!value)
    return std::nullopt;
  switch (value->type) {
    case ValueType::kSz:
      return ParseStoredInt(value->text);
    case ValueType::kDword:
      return static_cast<std::int32_t>(value->dword);
    case ValueType::kOther:
      break;
  }
  return std::nullopt;
}

std::optional<double> RealFromStore(std::optional<StoredValue> value) {
  const std::optional<std::string> text = TextFromStore(std::move(value));
  if (!text)
    return std::nullopt;
  return ParseStoredReal(*text);
}

}  // namespace orvalin
