#include "settings/stored_settings.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings_numbers.h"
#include "settings/stored_value.h"

namespace orvalin {
namespace {

constexpr auto kStoredNames = [] {
  std::array<std::string_view, kSettingCount> names{};
  for (std::size_t i = 0; i < kSettingCount; ++i)
    names[i] = kSettingsTable[i].name;
  return names;
}();

// The row takes 0, 0.0 or empty text for "not set".
bool ZeroIsMissing(const SettingRow& row, double value) {
  return row.zero == Zero::kIsMissing && value == 0.0;
}

bool InValidRange(const SettingRow& row, double value) {
  return value >= row.range.low && value <= row.range.high;
}

bool IsMissing(const SettingRow& row, double value) {
  return ZeroIsMissing(row, value) || !InValidRange(row, value);
}

bool WritesBack(const SettingRow& row, bool defaulted) {
  switch (row.write_back) {
    case WriteBack::kNever:
      return false;
    case WriteBack::kAlways:
      return true;
    case WriteBack::kWhenDefaulted:
      return defaulted;
  }
  return false;
}

// The row's field in its stored form.
NamedValue StoredFormOf(const SettingRow& row, const Settings& settings) {
  switch (row.form) {
    case StoredForm::kDword:
      return {row.name,
              StoredValue{
                  ValueType::kDword, {}, static_cast<std::uint32_t>(settings.*row.dword_field)}};
    case StoredForm::kRealAsText:
      return {row.name, StoredValue{ValueType::kSz, FormatStoredReal(settings.*row.real_field), 0}};
    case StoredForm::kText:
      break;
  }
  return {row.name, StoredValue{ValueType::kSz, settings.*row.text_field, 0}};
}

struct Taken {
  bool found = false;      // the store gave a value of the row's form
  bool defaulted = false;  // the default took the place of a missing value
};

// A number absent from the store reads as 0.
template <typename Number>
Taken TakeNumber(const SettingRow& row, std::optional<Number> value, Number& field,
                 Number fallback) {
  field = value.value_or(Number{0});
  const bool missing = IsMissing(row, static_cast<double>(field));
  if (missing)
    field = fallback;
  return {value.has_value(), missing};
}

Taken TakeText(const SettingRow& row, std::optional<StoredValue> stored, Settings& settings) {
  std::optional<std::string> text = TextFromStore(std::move(stored));
  std::string& field = settings.*row.text_field;
  const bool found = text.has_value();
  if (found) {
    field = std::move(*text);
  } else if (row.absent == Absent::kEmptiesField) {
    field.clear();
  }
  const bool missing = row.zero == Zero::kIsMissing && field.empty();
  if (missing)
    field = row.text_default;
  return {found, missing};
}

Taken Take(const SettingRow& row, std::optional<StoredValue> stored, Settings& settings) {
  switch (row.form) {
    case StoredForm::kDword:
      return TakeNumber(row, DwordFromStore(std::move(stored)), settings.*row.dword_field,
                        row.dword_default);
    case StoredForm::kRealAsText:
      return TakeNumber(row, RealFromStore(std::move(stored)), settings.*row.real_field,
                        row.real_default);
    case StoredForm::kText:
      break;
  }
  return TakeText(row, std::move(stored), settings);
}

// Every row's value from one reading of the store, one per row even if the store gave
// fewer.
std::vector<std::optional<StoredValue>> ReadRows(SettingsStore& store) {
  std::vector<std::optional<StoredValue>> values = store.ReadValues(kStoredNames);
  values.resize(kSettingCount);
  return values;
}

}  // namespace

FoundSettings LoadFromStore(SettingsStore& store, Settings& settings) {
  std::vector<std::optional<StoredValue>> values = ReadRows(store);
  // A value can only have been read from inside the key, so only a store that gave none
  // may lack it; this spares a large file one more reading. A key that cannot be created
  // shows up later as unreadable values and dropped writes.
  if (std::ranges::none_of(values, [](const auto& value) { return value.has_value(); }))
    (void)store.EnsureKey();
  FoundSettings found;
  std::vector<NamedValue> back;
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    const SettingRow& row = kSettingsTable[i];
    const Taken taken = Take(row, std::move(values[i]), settings);
    found[i] = taken.found;
    if (WritesBack(row, taken.defaulted))
      back.push_back(StoredFormOf(row, settings));
  }
  (void)store.WriteValues(back);
  return found;
}

Settings ReadFromStore(SettingsStore& store) {
  std::vector<std::optional<StoredValue>> values = ReadRows(store);
  Settings settings;
  for (std::size_t i = 0; i < kSettingCount; ++i)
    (void)Take(kSettingsTable[i], std::move(values[i]), settings);
  return settings;
}

void SaveToStore(SettingsStore& store, const Settings& settings,
                 std::span<const std::string_view> names) {
  std::vector<NamedValue> values;
  values.reserve(names.size());
  for (const std::string_view name : names) {
    const std::size_t index = SettingIndex(name);
    if (index < kSettingCount)
      values.push_back(StoredFormOf(kSettingsTable[index], settings));
  }
  (void)store.WriteValues(values);
}

}  // namespace orvalin
