// An in-memory settings key that records the order of writes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace orvalin::testing {

class FakeSettingsStore : public SettingsStore {
 public:
  bool EnsureKey() override {
    if (!can_create) return false;
    key_exists = true;
    return true;
  }
  std::optional<StoredValue> Read(std::string_view name) override {
    if (!key_exists) return std::nullopt;
    auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  bool WriteText(std::string_view name, std::string_view text) override {
    if (!key_exists || !writable) return false;
    values[std::string(name)] = StoredValue{ValueType::kSz, std::string(text), 0};
    write_order.emplace_back(name);
    return true;
  }
  bool WriteDword(std::string_view name, std::uint32_t value) override {
    if (!key_exists || !writable) return false;
    values[std::string(name)] = StoredValue{ValueType::kDword, {}, value};
    write_order.emplace_back(name);
    return true;
  }

  std::map<std::string, StoredValue> values;
  std::vector<std::string> write_order;
  bool key_exists = false;
  bool can_create = true;
  bool writable = true;
};

}  // namespace orvalin::testing
