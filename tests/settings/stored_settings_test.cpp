#include "settings/stored_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_settings_store.h"
#include "settings/settings_numbers.h"
#include "stored_value_forms.h"

namespace orvalin {
namespace {

using testing::Dword;
using testing::FakeSettingsStore;
using testing::Sz;

// The field of `name` as text: a number as FormatStoredReal writes it, so that a test
// row can say the value it expects in one form.
std::string FieldText(const Settings& settings, std::string_view name) {
  const SettingRow& row = kSettingsTable[SettingIndex(name)];
  switch (row.form) {
    case StoredForm::kDword:
      return std::to_string(settings.*row.dword_field);
    case StoredForm::kRealAsText:
      return FormatStoredReal(settings.*row.real_field);
    case StoredForm::kText:
      break;
  }
  return settings.*row.text_field;
}

bool Written(const FakeSettingsStore& store, std::string_view name) {
  return std::ranges::find(store.write_order, name) != store.write_order.end();
}

// Every key of the store: the value a first load takes with nothing stored, and what it
// writes back (nullopt: nothing).
struct KeyDefault {
  const char* name;
  std::string field;
  std::optional<StoredValue> written;
};

const KeyDefault kDefaults[] = {
    {"Com", "1", Dword(1)},
    {"ComSpeed", "38400", Dword(38400)},
    {"AuxMhz", "10368", Dword(10368)},
    {"Latitudine", "45.462500", Sz("45.462500")},
    {"Frequency", "1296000000.000000", Sz("1296000000.000000")},
    {"Longitudine", "8.000000", Sz("8.000000")},
    {"MaxDopplerError", "10.000000", Sz("10.000000")},
    {"FileName", "CQ.wav", std::nullopt},
    {"AudioDevice", "0", std::nullopt},
    {"NTPInterval", "60", Dword(60)},
    {"LastNTPUpdate", "Never", Sz("Never")},
    {"NTPAdjust", "", std::nullopt},
    {"NTPEnabled", "NO", Sz("NO")},
    {"NTPSuccess", "0", std::nullopt},
    {"NTPFailures", "0", std::nullopt},
    {"TraceCat", "0", std::nullopt},
    {"PreciseEphemeris", "0", std::nullopt},
    {"EphemerisFile", "", std::nullopt},
    {"StationHeight", "0.000000", std::nullopt},
    {"RigctlPort", "0", std::nullopt},
    {"RigctlAddress", "127.0.0.1", std::nullopt},
    {"WindowScale", "100", std::nullopt},
    {"DxGrid", "", std::nullopt},
    {"DopplerMode", "0", std::nullopt},
    {"CqPeriodSeconds", "60", std::nullopt},
    {"CqSecondPeriod", "0", std::nullopt},
};

TEST(LoadFromStore, EveryKeyTakesItsDefaultAndWritesBackInItsForm) {
  std::vector<std::string_view> listed;
  for (const KeyDefault& key : kDefaults)
    listed.push_back(key.name);
  std::vector<std::string_view> table;
  for (const SettingRow& row : kSettingsTable)
    table.push_back(row.name);
  ASSERT_EQ(listed, table) << "every row of the table, in its order";

  FakeSettingsStore store;
  Settings settings;
  LoadFromStore(store, settings);

  EXPECT_TRUE(store.key_exists) << "a store that gave nothing gets the key";
  std::vector<std::string> written_in_order;
  for (const KeyDefault& key : kDefaults) {
    SCOPED_TRACE(key.name);
    EXPECT_EQ(FieldText(settings, key.name), key.field);
    if (!key.written) {
      EXPECT_FALSE(Written(store, key.name));
      continue;
    }
    written_in_order.push_back(key.name);
    const StoredValue& stored = store.values[key.name];
    EXPECT_EQ(stored.type, key.written->type);
    EXPECT_EQ(stored.text, key.written->text);
    EXPECT_EQ(stored.dword, key.written->dword);
  }
  EXPECT_EQ(store.write_order, written_in_order);
  EXPECT_EQ(store.reads, 1);
  EXPECT_EQ(store.batch_writes, 1);
}

// One stored value, what the load takes from it and what it leaves in the store.
struct RuleCase {
  const char* name;
  const char* key;
  StoredValue stored;
  std::string field;
  std::optional<StoredValue> after;  // nullopt: not written back, the stored value stays
};

const RuleCase kZeroAndRangeCases[] = {
    {"port 0 is missing", "Com", Dword(0), "1", Dword(1)},
    {"speed 0 is missing", "ComSpeed", Dword(0), "38400", Dword(38400)},
    {"Aux 0 as text is missing", "AuxMhz", Sz("0"), "10368", Dword(10368)},
    {"interval 0 is missing", "NTPInterval", Dword(0), "60", Dword(60)},
    {"latitude 0 is missing", "Latitudine", Sz("0"), "45.462500", Sz("45.462500")},
    {"latitude at the north pole", "Latitudine", Sz("90"), "90.000000", Sz("90.000000")},
    {"latitude at the south pole", "Latitudine", Sz("-90"), "-90.000000", Sz("-90.000000")},
    {"latitude beyond the north pole", "Latitudine", Sz("90.000001"), "45.462500", Sz("45.462500")},
    {"latitude beyond the south pole", "Latitudine", Sz("-91"), "45.462500", Sz("45.462500")},
    {"longitude 0 is missing", "Longitudine", Sz("0,0"), "8.000000", Sz("8.000000")},
    {"longitude on the date line, east", "Longitudine", Sz("180"), "180.000000", Sz("180.000000")},
    {"longitude on the date line, west", "Longitudine", Sz("-180"), "-180.000000",
     Sz("-180.000000")},
    {"longitude past the date line, east", "Longitudine", Sz("180.5"), "8.000000", Sz("8.000000")},
    {"longitude past the date line, west", "Longitudine", Sz("-180.000001"), "8.000000",
     Sz("8.000000")},
    {"frequency 0 is missing", "Frequency", Sz("0.000000"), "1296000000.000000",
     Sz("1296000000.000000")},
    {"Doppler error 0 is missing", "MaxDopplerError", Sz("0"), "10.000000", Sz("10.000000")},
    {"empty file name is missing", "FileName", Sz(""), "CQ.wav", std::nullopt},
    {"empty last update is missing", "LastNTPUpdate", Sz(""), "Never", Sz("Never")},
    {"empty NTP switch is missing", "NTPEnabled", Sz(""), "NO", Sz("NO")},
    {"device 0 is a device", "AudioDevice", Dword(0), "0", std::nullopt},
    {"success count 0 is a count", "NTPSuccess", Dword(0), "0", std::nullopt},
    {"trace 0 is off", "TraceCat", Dword(0), "0", std::nullopt},
    {"precise 0 is automatic", "PreciseEphemeris", Dword(0), "0", std::nullopt},
    {"precise 2 is off", "PreciseEphemeris", Dword(2), "2", std::nullopt},
    {"precise past 2 is automatic", "PreciseEphemeris", Dword(3), "0", std::nullopt},
    {"height 0 is sea level", "StationHeight", Sz("0"), "0.000000", std::nullopt},
    {"empty ephemeris file is the default file", "EphemerisFile", Sz(""), "", std::nullopt},
    {"empty adjustment is an adjustment", "NTPAdjust", Sz(""), "", std::nullopt},
    {"rig-control port 0 is off", "RigctlPort", Dword(0), "0", std::nullopt},
    {"rig-control port 4532", "RigctlPort", Dword(4532), "4532", std::nullopt},
    {"rig-control port past 65535 is off", "RigctlPort", Dword(65536), "0", std::nullopt},
    {"negative rig-control port is off", "RigctlPort", Dword(0xFFFFFFFF), "0", std::nullopt},
    {"empty rig-control address is the loopback", "RigctlAddress", Sz(""), "127.0.0.1",
     std::nullopt},
    {"rig-control address as stored", "RigctlAddress", Sz("::1"), "::1", std::nullopt},
    {"window scale 0 is missing", "WindowScale", Dword(0), "100", std::nullopt},
    {"window at its template size", "WindowScale", Dword(100), "100", std::nullopt},
    {"window at three times its size", "WindowScale", Dword(300), "300", std::nullopt},
    {"window smaller than its template", "WindowScale", Dword(99), "100", std::nullopt},
    {"window larger than three times", "WindowScale", Dword(301), "100", std::nullopt},
    {"window scale as text", "WindowScale", Sz("150"), "150", std::nullopt},
    {"window scale wrapped negative", "WindowScale", Dword(0xFFFFFF9Cu), "100", std::nullopt},
    {"Doppler mode 0 is own echo", "DopplerMode", Dword(0), "0", std::nullopt},
    {"Doppler mode 2 is constant on the Moon", "DopplerMode", Dword(2), "2", std::nullopt},
    {"Doppler mode 3 is full Doppler to DX", "DopplerMode", Dword(3), "3", std::nullopt},
    {"Doppler mode 4 is none", "DopplerMode", Dword(4), "4", std::nullopt},
    {"Doppler mode 5 is no mode: own echo", "DopplerMode", Dword(5), "0", std::nullopt},
    {"Doppler mode -1 is no mode: own echo", "DopplerMode", Dword(0xFFFFFFFF), "0", std::nullopt},
    {"a DX locator is kept as stored", "DxGrid", Sz("JN45fl"), "JN45fl", std::nullopt},
    {"a CQ period of 2.5 minutes", "CqPeriodSeconds", Dword(150), "150", std::nullopt},
    {"a CQ period of 0 is missing", "CqPeriodSeconds", Dword(0), "60", std::nullopt},
    {"a CQ period of 5 minutes is out of range", "CqPeriodSeconds", Dword(300), "60", std::nullopt},
    {"the second period", "CqSecondPeriod", Dword(1), "1", std::nullopt},
    {"a period switch of 2 is out of range", "CqSecondPeriod", Dword(2), "0", std::nullopt},
};

TEST(LoadFromStore, ZeroAndRangeRulesOfEveryRow) {
  for (const RuleCase& c : kZeroAndRangeCases) {
    SCOPED_TRACE(c.name);
    FakeSettingsStore store;
    store.key_exists = true;
    store.values[c.key] = c.stored;
    Settings settings;
    LoadFromStore(store, settings);

    EXPECT_EQ(FieldText(settings, c.key), c.field);
    EXPECT_EQ(Written(store, c.key), c.after.has_value());
    const StoredValue expected = c.after.value_or(c.stored);
    EXPECT_EQ(store.values[c.key].type, expected.type);
    EXPECT_EQ(store.values[c.key].text, expected.text);
    EXPECT_EQ(store.values[c.key].dword, expected.dword);
  }
}

// A value that is not there leaves a text field as the operator left it (a file chosen in
// the setup dialog and not saved), except the ephemeris file; a number reads as 0.
TEST(LoadFromStore, AbsentValueKeepsOrEmptiesTheField) {
  const struct {
    const char* key;
    std::string before;
    std::string after;
  } rows[] = {
      {"FileName", "mine.wav", "mine.wav"},
      {"LastNTPUpdate", "5-3-2024 at 7:9", "5-3-2024 at 7:9"},
      {"NTPEnabled", "YES", "YES"},
      {"NTPAdjust", "0.25", "0.25"},
      {"EphemerisFile", "/srv/de440.bin", ""},
  };
  FakeSettingsStore store;
  Settings settings;
  for (const auto& row : rows)
    settings.*kSettingsTable[SettingIndex(row.key)].text_field = row.before;
  settings.Com = 7;
  settings.StationHeight = 12.5;
  LoadFromStore(store, settings);

  for (const auto& row : rows)
    EXPECT_EQ(FieldText(settings, row.key), row.after) << row.key;
  EXPECT_EQ(settings.Com, 1);
  EXPECT_EQ(settings.StationHeight, 0.0);
}

TEST(ReadFromStore, TakesTheLoadsRulesAndNeitherWritesNorCreates) {
  FakeSettingsStore empty;
  const Settings defaults = ReadFromStore(empty);
  EXPECT_FALSE(empty.key_exists);
  EXPECT_TRUE(empty.write_order.empty());
  EXPECT_EQ(defaults.Latitudine, 45.4625);
  EXPECT_EQ(defaults.Longitudine, 8.0);

  FakeSettingsStore store;
  store.key_exists = true;
  store.values["Latitudine"] = Sz("91");
  store.values["Longitudine"] = Sz("-7,25");
  store.values["StationHeight"] = Sz("1234.5");
  store.values["EphemerisFile"] = Sz("/srv/de440.bin");
  const Settings settings = ReadFromStore(store);
  EXPECT_EQ(settings.Latitudine, 45.4625);
  EXPECT_EQ(settings.Longitudine, -7.25);
  EXPECT_EQ(settings.StationHeight, 1234.5);
  EXPECT_EQ(settings.EphemerisFile, "/srv/de440.bin");
  EXPECT_EQ(store.reads, 1);
  EXPECT_TRUE(store.write_order.empty());
  EXPECT_EQ(store.values["Latitudine"].text, "91");
}

TEST(SaveToStore, WritesTheNamedFieldsInTheirOrderAndStoredForms) {
  FakeSettingsStore store;
  store.key_exists = true;
  Settings settings;
  settings.FileName = "x.wav";
  settings.AudioDevice = -1;
  settings.Latitudine = 45.46251234;
  settings.Com = 12;
  const std::string_view names[] = {"FileName", "AudioDevice", "Latitudine", "Com"};
  SaveToStore(store, settings, names);

  EXPECT_EQ(store.write_order,
            (std::vector<std::string>{"FileName", "AudioDevice", "Latitudine", "Com"}));
  EXPECT_EQ(store.batch_writes, 1);
  EXPECT_EQ(store.values["FileName"].text, "x.wav");
  EXPECT_EQ(store.values["AudioDevice"].type, ValueType::kDword);
  EXPECT_EQ(store.values["AudioDevice"].dword, 0xFFFFFFFFu);
  EXPECT_EQ(store.values["Latitudine"].text, "45.46251234");
  EXPECT_EQ(store.values["Com"].dword, 12u);
}

}  // namespace
}  // namespace orvalin
