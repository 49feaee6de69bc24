// An in-memory settings key that records the order of writes and counts the calls that
// read or write it.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace orvalin::testing {

class FakeSettingsStore : public SettingsStore {
 public:
  bool EnsureKey() override {
    if (!can_create)
      return false;
    key_exists = true;
    return true;
  }
  std::optional<StoredValue> Read(std::string_view name) override {
    ++reads;
    if (!key_exists)
      return std::nullopt;
    auto it = values.find(std::string(name));
    if (it == values.end())
      return std::nullopt;
    return it->second;
  }
  bool WriteText(std::string_view name, std::string_view text) override {
    if (!key_exists || !writable)
      return false;
    values[std::string(name)] = StoredValue{ValueType::kSz, std::string(text), 0};
    write_order.emplace_back(name);
    return true;
  }
  bool WriteDword(std::string_view name, std::uint32_t value) override {
    if (!key_exists || !writable)
      return false;
    values[std::string(name)] = StoredValue{ValueType::kDword, {}, value};
    write_order.emplace_back(name);
    return true;
  }
  std::vector<std::optional<StoredValue>> ReadValues(
      std::span<const std::string_view> names) override {
    ++reads;
    std::vector<std::optional<StoredValue>> found;
    for (std::string_view name : names) {
      const auto it = key_exists ? values.find(std::string(name)) : values.end();
      found.push_back(it == values.end() ? std::nullopt : std::optional(it->second));
    }
    return found;
  }
  bool WriteValues(std::span<const NamedValue> named) override {
    ++batch_writes;
    bool all = true;
    for (const NamedValue& one : named) {
      bool written = false;
      if (one.value.type == ValueType::kDword)
        written = WriteDword(one.name, one.value.dword);
      if (one.value.type == ValueType::kSz)
        written = WriteText(one.name, one.value.text);
      all = written && all;
    }
    return all;
  }

  std::map<std::string, StoredValue> values;
  std::vector<std::string> write_order;  // every value written, one by one or in a batch
  int reads = 0;                         // Read and ReadValues calls
  int batch_writes = 0;                  // WriteValues calls
  bool key_exists = false;
  bool can_create = true;
  bool writable = true;
};

}  // namespace orvalin::testing
