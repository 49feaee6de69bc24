// Stored values of the two forms, as a test puts them into a store.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/settings_store.h"

namespace orvalin::testing {

inline StoredValue Sz(std::string text) {
  return {ValueType::kSz, std::move(text), 0};
}

inline StoredValue Dword(std::uint32_t value) {
  return {ValueType::kDword, {}, value};
}

}  // namespace orvalin::testing
