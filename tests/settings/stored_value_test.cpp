#include "settings/stored_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "fakes/fake_settings_store.h"
#include "stored_value_forms.h"

namespace orvalin {
namespace {

using testing::Dword;
using testing::FakeSettingsStore;
using testing::Sz;

// The store's text read by each operation, as it came from another tool.
TEST(DwordAndRealFromStore, ParseStoredTextLikeTheRegistryReader) {
  FakeSettingsStore store;
  store.key_exists = true;
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    StoredValue stored;
    std::int32_t as_int;
    double as_real;
  } rows[] = {
      {Sz("42"), 42, 42.0},
      {Sz(" \t-17.5x"), -17, -17.5},
      {Sz("+8"), 8, 8.0},
      {Sz(".5"), 0, 0.5},
      {Sz("5."), 5, 5.0},
      {Sz("-1.5e2 Hz"), -1, -150.0},
      {Sz("1e"), 1, 1.0},
      {Sz("1,5"), 1, 1.5},
      {Sz("-7,25 E"), -7, -7.25},
      {Sz("0x1A"), 0, 0.0},
      {Sz("- 5"), 0, 0.0},
      {Sz("+-3"), 0, 0.0},
      {Sz("inf"), 0, 0.0},
      {Sz("nan"), 0, 0.0},
      {Sz("1e999"), 1, 0.0},
      {Sz(""), 0, 0.0},
      {Sz("99999999999"), kMax, 99999999999.0},
      {Sz("-99999999999"), kMin, -99999999999.0},
      {Sz("-2147483648"), kMin, -2147483648.0},
      {Sz(std::string(256, '7')), 0, 0.0},
      {Dword(0xFFFFFFFFu), -1, 0.0},
      {Dword(30), 30, 0.0},
      {StoredValue{ValueType::kOther, "12", 12}, 0, 0.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("stored \"" + row.stored.text + "\" / " + std::to_string(row.stored.dword));
    store.values["V"] = row.stored;
    EXPECT_EQ(DwordFromStore(store.Read("V")).value_or(0), row.as_int);
    EXPECT_EQ(RealFromStore(store.Read("V")).value_or(0.0), row.as_real);
  }
  EXPECT_EQ(DwordFromStore(store.Read("Absent")), std::nullopt);
  EXPECT_EQ(RealFromStore(store.Read("Absent")), std::nullopt);
}

TEST(TextFromStore, GivesOnlyStoredTextThatFitsTheBuffer) {
  FakeSettingsStore store;
  store.key_exists = true;
  const struct {
    const char* name;
    std::optional<StoredValue> stored;
    std::optional<std::string> read;
  } rows[] = {
      {"absent", std::nullopt, std::nullopt},
      {"a number", Dword(5), std::nullopt},
      {"another type", StoredValue{ValueType::kOther, "x", 0}, std::nullopt},
      {"empty text", Sz(""), ""},
      {"255 characters", Sz(std::string(255, 'a')), std::string(255, 'a')},
      {"256 characters", Sz(std::string(256, 'a')), std::nullopt},
      {"a NUL inside", Sz(std::string("CQ\0.wav", 7)), "CQ"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    store.values.erase("T");
    if (row.stored)
      store.values["T"] = *row.stored;
    EXPECT_EQ(TextFromStore(store.Read("T")), row.read);
  }
}

}  // namespace
}  // namespace orvalin
