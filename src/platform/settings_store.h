// The persistent store of the settings key: named values of two types, as the registry
// keeps them. Every call opens, handles and closes what it needs; calls may come from
// any thread and from several processes at once. Failures are returned, never thrown.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

enum class ValueType : std::uint32_t {
  kSz = 1,     // text (REG_SZ)
  kDword = 4,  // 32-bit integer (REG_DWORD)
  kOther = 0,  // any other type found in the store (kept, never interpreted)
};

struct StoredValue {
  ValueType type = ValueType::kOther;
  std::string text;         // kSz: the text without its terminating NUL
  std::uint32_t dword = 0;  // kDword
};

struct NamedValue {
  std::string_view name;  // looked at only during the call it is passed to
  StoredValue value;      // kSz or kDword
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Creates the key if absent. False when it cannot be created.
  virtual bool EnsureKey() = 0;
  // nullopt when the key or value is absent or cannot be read.
  virtual std::optional<StoredValue> Read(std::string_view name) = 0;
  // False when the write was dropped (no key, no rights, medium read-only).
  virtual bool WriteText(std::string_view name, std::string_view text) = 0;
  virtual bool WriteDword(std::string_view name, std::uint32_t value) = 0;

  // The values of `names`, in their order, from one reading of the key: each what Read
  // would give, all from the same version of the store.
  virtual std::vector<std::optional<StoredValue>> ReadValues(
      std::span<const std::string_view> names) = 0;
  // Writes `values` in their order as one change of the store. Each value is written or
  // dropped as WriteText / WriteDword would do it on its own; false when any was dropped.
  virtual bool WriteValues(std::span<const NamedValue> values) = 0;
};

}  // namespace orvalin
