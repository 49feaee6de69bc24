#include "settings/orvalin_app.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_settings_store.h"
#include "platform/posix/settings_file_store.h"
#include "stored_value_forms.h"
#include "temp_config_home.h"

namespace orvalin {
namespace {

using testing::Dword;
using testing::FakeSettingsStore;
using testing::Sz;
using testing::TempConfigHome;

// Shortest text that reads back as exactly the same double.
std::string Exact(double value) {
  char buffer[64];
  return std::string(
      buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
}

constexpr const char* kFirstRunFile =
    "REGEDIT4\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin]\n"
    "\"Com\"=dword:00000001\n"
    "\"ComSpeed\"=dword:00009600\n"
    "\"AuxMhz\"=dword:00002880\n"
    "\"Latitudine\"=\"45.462500\"\n"
    "\"Frequency\"=\"1296000000.000000\"\n"
    "\"Longitudine\"=\"8.000000\"\n"
    "\"MaxDopplerError\"=\"10.000000\"\n"
    "\"NTPInterval\"=dword:0000003c\n"
    "\"LastNTPUpdate\"=\"Never\"\n"
    "\"NTPEnabled\"=\"NO\"\n";

class FirstRun : public TempConfigHome {};

TEST_F(FirstRun, FillsEveryFieldWithItsDefaultAndStoresThem) {
  posix::SettingsFileStore store;
  COrvalinApp app(store);
  app.LoadSettings();
  const Settings& stored = app.settings;
  const RuntimeState& runtime = app.runtime;
  const TimeSyncStatus::Snapshot time_sync = app.time_sync_status.Get();

  struct Row {
    const char* field;
    std::string got;
    std::string want;
  };
  const Row rows[] = {
      {"Com", std::to_string(stored.Com), "1"},
      {"ComSpeed", std::to_string(stored.ComSpeed), "38400"},
      {"AuxMhz", std::to_string(stored.AuxMhz), "10368"},
      {"Latitudine", Exact(stored.Latitudine), "45.4625"},
      {"Frequency", Exact(stored.Frequency), "1296000000"},
      {"Longitudine", Exact(stored.Longitudine), "8"},
      {"MaxDopplerError", Exact(stored.MaxDopplerError), "10"},
      {"FileName", stored.FileName, "CQ.wav"},
      {"AudioDevice", std::to_string(stored.AudioDevice), "0"},
      {"NTPInterval", std::to_string(stored.NTPInterval), "60"},
      {"worker's interval", std::to_string(app.time_sync_status.Interval()), "60"},
      {"NTPServerCount", std::to_string(runtime.NTPServerCount), "4"},
      {"NTPServerIndex", std::to_string(time_sync.NTPServerIndex), "0"},
      {"LastNTPUpdate", stored.LastNTPUpdate, "Never"},
      {"NTPAdjust", time_sync.NTPAdjust, ""},
      {"NTPEnabled", stored.NTPEnabled, "NO"},
      {"NTPSyncOn", runtime.NTPSyncOn ? "true" : "false", "false"},
      {"NTPSuccess", std::to_string(time_sync.NTPSuccess), "0"},
      {"NTPFailures", std::to_string(time_sync.NTPFailures), "0"},
      {"NTPServerBase", runtime.NTPServerBase, "pool.ntp.org"},
      {"NTPServer", time_sync.NTPServer, "0.pool.ntp.org"},
      {"TraceCat", std::to_string(stored.TraceCat), "0"},
      {"PreciseEphemeris", std::to_string(stored.PreciseEphemeris), "0"},
      {"EphemerisFile", stored.EphemerisFile, ""},
      {"StationHeight", Exact(stored.StationHeight), "0"},
      {"DxGrid", stored.DxGrid, ""},
      {"DopplerMode", std::to_string(stored.DopplerMode), "0"},
      {"CqPeriodSeconds", std::to_string(stored.CqPeriodSeconds), "60"},
      {"CqSecondPeriod", std::to_string(stored.CqSecondPeriod), "0"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.got, row.want) << row.field;

  EXPECT_EQ(FileText(), kFirstRunFile);
}

TEST_F(FirstRun, SecondLoadKeepsTheFileAsItIs) {
  posix::SettingsFileStore store;
  COrvalinApp app(store);
  app.LoadSettings();
  app.LoadSettings();
  EXPECT_EQ(FileText(), kFirstRunFile);
}

TEST(LoadSettings, WritesInItsFixedOrder) {
  FakeSettingsStore store;
  COrvalinApp app(store);
  app.LoadSettings();
  const std::vector<std::string> every_time = {
      "Com",       "ComSpeed",    "AuxMhz",          "Latitudine",
      "Frequency", "Longitudine", "MaxDopplerError", "NTPInterval"};
  std::vector<std::string> first = every_time;
  first.push_back("LastNTPUpdate");
  first.push_back("NTPEnabled");
  EXPECT_EQ(store.write_order, first);

  store.write_order.clear();
  app.LoadSettings();
  EXPECT_EQ(store.write_order, every_time);
}

TEST(LoadSettings, ReadsTheStoreOnceAndWritesItOnce) {
  FakeSettingsStore store;
  COrvalinApp app(store);
  app.LoadSettings();
  EXPECT_EQ(store.reads, 1);
  EXPECT_EQ(store.batch_writes, 1);
}

// What the time-sync worker did since the last load: the next load starts its figures
// from the store again, the pool from the first server; its adjustment stays unless one
// is stored.
TEST(LoadSettings, RestartsTheTimeSyncFigures) {
  const struct {
    const char* name;
    std::optional<StoredValue> stored_adjust;
    std::string adjust;
  } rows[] = {
      {"no adjustment stored", std::nullopt, "-1.50"},
      {"an adjustment stored", Sz("0.25"), "0.25"},
      {"a number where the adjustment is", Dword(3), "-1.50"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FakeSettingsStore store;
    store.key_exists = true;
    store.values["NTPSuccess"] = Dword(17);
    if (row.stored_adjust)
      store.values["NTPAdjust"] = *row.stored_adjust;
    COrvalinApp app(store);
    app.LoadSettings();
    app.time_sync_status.StartAttempt(app.runtime.NTPServerBase);
    app.time_sync_status.CountFailure(app.runtime.NTPServerCount);
    app.time_sync_status.StartAttempt(app.runtime.NTPServerBase);
    app.time_sync_status.CountSuccess();
    app.time_sync_status.RecordAdjust("-1.50");

    app.LoadSettings();
    const TimeSyncStatus::Snapshot status = app.time_sync_status.Get();
    EXPECT_EQ(status.NTPServerIndex, 0);
    EXPECT_EQ(status.NTPServer, "0.pool.ntp.org");
    EXPECT_EQ(status.NTPSuccess, 17);
    EXPECT_EQ(status.NTPFailures, 0);
    EXPECT_EQ(status.NTPAdjust, row.adjust);
  }
}

// The setup dialog's Save: the running worker takes the new interval from its next cycle.
TEST(SaveSettings, WritesTheNamesAndGivesTheWorkerTheInterval) {
  FakeSettingsStore store;
  COrvalinApp app(store);
  app.LoadSettings();
  store.write_order.clear();
  app.settings.NTPInterval = 5;
  app.settings.TraceCat = 1;
  const std::string_view names[] = {"NTPInterval", "TraceCat"};
  app.SaveSettings(names);
  EXPECT_EQ(store.write_order, (std::vector<std::string>{"NTPInterval", "TraceCat"}));
  EXPECT_EQ(store.values["NTPInterval"].dword, 5u);
  EXPECT_EQ(app.time_sync_status.Interval(), 5);
}

// One stored state, what loading it gives in memory and what the file holds afterwards.
struct EdgeCase {
  const char* name;
  std::vector<std::pair<std::string, StoredValue>> stored;
  std::function<void(const COrvalinApp&, SettingsStore&)> check;
};

class StoredEdgeCases : public TempConfigHome {};

TEST_F(StoredEdgeCases, LoadAsTheRegistryWould) {
  const std::string name255(251, 'n');
  const std::vector<EdgeCase> cases = {
      {"Longitudine zero is missing",
       {{"Longitudine", Sz("0.000000")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.Longitudine, 8.0);
         EXPECT_EQ(store.Read("Longitudine")->text, "8.000000");
       }},
      {"Longitudine not a number is missing",
       {{"Longitudine", Sz("east")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.Longitudine, 8.0);
         EXPECT_EQ(store.Read("Longitudine")->text, "8.000000");
       }},
      {"Com as text is rewritten as a number",
       {{"Com", Sz("5")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.Com, 5);
         const auto stored = store.Read("Com");
         EXPECT_EQ(stored->type, ValueType::kDword);
         EXPECT_EQ(stored->dword, 5u);
       }},
      {"Frequency as a number reads as zero",
       {{"Frequency", Dword(432000000)}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.Frequency, 1296000000.0);
         const auto stored = store.Read("Frequency");
         EXPECT_EQ(stored->type, ValueType::kSz);
         EXPECT_EQ(stored->text, "1296000000.000000");
       }},
      {"Latitudine keeps every digit it was stored with",
       {{"Latitudine", Sz("45.46251234")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.Latitudine, 45.46251234);
         EXPECT_EQ(store.Read("Latitudine")->text, "45.46251234");
       }},
      {"A decimal comma is the decimal point, and no digit is lost",
       {{"Latitudine", Sz("45,4625")}, {"Longitudine", Sz("-7,123456789")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.Latitudine, 45.4625);
         EXPECT_EQ(app.settings.Longitudine, -7.123456789);
         EXPECT_EQ(store.Read("Latitudine")->text, "45.462500");
         EXPECT_EQ(store.Read("Longitudine")->text, "-7.123456789");
       }},
      {"Latitudine beyond a pole is missing",
       {{"Latitudine", Sz("91")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.Latitudine, 45.4625);
         EXPECT_EQ(store.Read("Latitudine")->text, "45.462500");
       }},
      {"Latitudine below the south pole is missing",
       {{"Latitudine", Sz("-90.000001")}},
       [](const COrvalinApp& app, SettingsStore&) { EXPECT_EQ(app.settings.Latitudine, 45.4625); }},
      {"Longitudine beyond the date line is missing",
       {{"Longitudine", Sz("720")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.Longitudine, 8.0);
         EXPECT_EQ(store.Read("Longitudine")->text, "8.000000");
       }},
      {"Longitudine west of the date line is missing",
       {{"Longitudine", Sz("-180,5")}},
       [](const COrvalinApp& app, SettingsStore&) { EXPECT_EQ(app.settings.Longitudine, 8.0); }},
      {"The poles and the date line are places",
       {{"Latitudine", Sz("-90")}, {"Longitudine", Sz("180")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.Latitudine, -90.0);
         EXPECT_EQ(app.settings.Longitudine, 180.0);
         EXPECT_EQ(store.Read("Longitudine")->text, "180.000000");
       }},
      {"NTPEnabled compares case-sensitively and is not rewritten",
       {{"NTPEnabled", Sz("yes")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_FALSE(app.runtime.NTPSyncOn);
         EXPECT_EQ(app.settings.NTPEnabled, "yes");
         EXPECT_EQ(store.Read("NTPEnabled")->text, "yes");
       }},
      {"TraceCat 1 turns the trace on and is not rewritten",
       {{"TraceCat", Dword(1)}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.TraceCat, 1);
         EXPECT_EQ(store.Read("TraceCat")->dword, 1u);
       }},
      {"NTPEnabled YES starts the worker",
       {{"NTPEnabled", Sz("YES")}},
       [](const COrvalinApp& app, SettingsStore&) { EXPECT_TRUE(app.runtime.NTPSyncOn); }},
      {"FileName of 256 characters reads as absent",
       {{"FileName", Sz(std::string(256, 'f'))}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.FileName, "CQ.wav");
         EXPECT_EQ(store.Read("FileName")->text, std::string(256, 'f'));
       }},
      {"FileName of 255 characters fits",
       {{"FileName", Sz(name255 + ".wav")}},
       [&](const COrvalinApp& app, SettingsStore&) {
         EXPECT_EQ(app.settings.FileName, name255 + ".wav");
       }},
      {"ComSpeed without a radio button is used",
       {{"ComSpeed", Dword(57600)}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.ComSpeed, 57600);
         EXPECT_EQ(store.Read("ComSpeed")->dword, 57600u);
       }},
      {"Frequency is never recomputed from AuxMhz",
       {{"Frequency", Sz("2304000000.000000")}, {"AuxMhz", Dword(10368)}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.Frequency, 2304000000.0);
         EXPECT_EQ(store.Read("Frequency")->text, "2304000000.000000");
       }},
      {"Values without a default are taken as read and not written",
       {{"AudioDevice", Sz("2")},
        {"NTPSuccess", Dword(7)},
        {"NTPFailures", Sz("3")},
        {"NTPAdjust", Sz("-0.25")},
        {"LastNTPUpdate", Sz("5-3-2024 at 7:9")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.AudioDevice, 2);
         EXPECT_EQ(app.settings.NTPSuccess, 7);
         EXPECT_EQ(app.settings.NTPFailures, 3);
         EXPECT_EQ(app.time_sync_status.Get().NTPSuccess, 7);
         EXPECT_EQ(app.time_sync_status.Get().NTPFailures, 3);
         EXPECT_EQ(app.time_sync_status.Get().NTPAdjust, "-0.25");
         EXPECT_EQ(app.settings.LastNTPUpdate, "5-3-2024 at 7:9");
         EXPECT_EQ(store.Read("AudioDevice")->type, ValueType::kSz);
         EXPECT_EQ(store.Read("NTPFailures")->type, ValueType::kSz);
       }},
      {"Ephemeris settings are read as stored and not rewritten",
       {{"PreciseEphemeris", Dword(1)},
        {"EphemerisFile", Sz("/srv/de440.bin")},
        {"StationHeight", Sz("1234.5")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.settings.PreciseEphemeris, 1);
         EXPECT_EQ(app.settings.EphemerisFile, "/srv/de440.bin");
         EXPECT_EQ(app.settings.StationHeight, 1234.5);
         EXPECT_EQ(store.Read("StationHeight")->text, "1234.5");
       }},
      {"Ephemeris settings of the wrong type read as absent",
       {{"PreciseEphemeris", Sz("1")}, {"EphemerisFile", Dword(7)}, {"StationHeight", Dword(600)}},
       [](const COrvalinApp& app, SettingsStore&) {
         EXPECT_EQ(app.settings.PreciseEphemeris,
                   1);  // a number as text counts, as for every DWORD
         EXPECT_EQ(app.settings.EphemerisFile, "");
         EXPECT_EQ(app.settings.StationHeight, 0.0);
       }},
  };
  for (const EdgeCase& edge : cases) {
    SCOPED_TRACE(edge.name);
    std::filesystem::remove_all(Folder());
    posix::SettingsFileStore store;
    ASSERT_TRUE(store.EnsureKey());
    for (const auto& [name, value] : edge.stored) {
      ASSERT_TRUE(value.type == ValueType::kSz ? store.WriteText(name, value.text)
                                               : store.WriteDword(name, value.dword));
    }
    COrvalinApp app(store);
    app.LoadSettings();
    edge.check(app, store);
  }
}

// Failures of the store leave the defaults in memory and the place as it was.
class UnwritableStore : public TempConfigHome {};

TEST_F(UnwritableStore, DefaultsApplyAndNothingIsTouched) {
  struct Setup {
    const char* name;
    std::function<void()> make;
    std::function<void()> check;
  };
  const Setup setups[] = {
      {"a file where the folder should be", [&] { std::ofstream(Folder()) << "not a folder"; },
       [&] {
         std::ifstream in(Folder());
         EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a folder");
       }},
      {"a folder where the file should be", [&] { std::filesystem::create_directories(File()); },
       [&] { EXPECT_TRUE(std::filesystem::is_empty(File())); }},
      {"a FIFO where the file should be",
       [&] {
         std::filesystem::create_directories(Folder());
         ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
       },
       [&] { EXPECT_TRUE(std::filesystem::is_fifo(File())); }},
  };
  for (const Setup& setup : setups) {
    SCOPED_TRACE(setup.name);
    std::filesystem::remove_all(Folder());
    setup.make();
    posix::SettingsFileStore store;
    COrvalinApp app(store);
    app.LoadSettings();
    EXPECT_EQ(app.settings.Com, 1);
    EXPECT_EQ(app.settings.Latitudine, 45.4625);
    EXPECT_EQ(app.settings.NTPEnabled, "NO");
    EXPECT_FALSE(store.Read("Com"));
    setup.check();
  }
}

TEST_F(UnwritableStore, ExistingKeyIsReadNormally) {
  const std::string text =
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin]\n\"Com\"=dword:00000003\n";
  PutFile(text);
  // Running as root defeats permission bits, so a folder where the writers' lock file
  // belongs stands for missing write rights.
  std::filesystem::create_directories(Folder() / "settings.reg.lock");
  posix::SettingsFileStore store;
  COrvalinApp app(store);
  app.LoadSettings();
  EXPECT_EQ(app.settings.Com, 3);
  EXPECT_EQ(app.settings.ComSpeed, 38400);
  EXPECT_EQ(FileText(), text);
}

// A file grown large by lines of other tools: one load reads it once, takes the last
// value of each name, and leaves every byte where it was.
class LargeSettingsFile : public TempConfigHome {};

TEST_F(LargeSettingsFile, LoadsAndKeepsEveryLine) {
  std::string text = kFirstRunFile;
  constexpr std::size_t kSize = std::size_t{15} << 20;
  for (std::size_t n = 0; text.size() < kSize; ++n) {
    text += n % 3 == 0 ? ";\n" : n % 3 == 1 ? "\n" : "\"v" + std::to_string(n) + "\"=\"x\"\n";
  }
  text += "\"Com\"=dword:00000003\n\"Latitudine\"=\"51.500000\"\n";
  PutFile(text);
  posix::SettingsFileStore store;
  COrvalinApp app(store);
  app.LoadSettings();
  EXPECT_EQ(app.settings.Com, 3);
  EXPECT_EQ(app.settings.Latitudine, 51.5);
  EXPECT_EQ(app.settings.Longitudine, 8.0);
  EXPECT_EQ(app.settings.NTPEnabled, "NO");
  EXPECT_TRUE(FileText() == text);
}

// The registry editor's default export: UTF-16LE with a byte-order mark, CRLF, the
// Version 5.00 header, and the key where a 32-bit program on 64-bit Windows has it.
std::string Utf16LeExport(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

class WindowsExport : public TempConfigHome {};

TEST_F(WindowsExport, Utf16IsImportedAndRewrittenAsUtf8) {
  PutFile(
      Utf16LeExport(u"Windows Registry Editor Version 5.00\r\n"
                    u"\r\n"
                    u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Q7zrv_Orvalin]\r\n"
                    u"\"Com\"=dword:00000003\r\n"
                    u"\"Latitudine\"=\"51.5\"\r\n"
                    u"\"FileName\"=\"Zürich \U0001F4E1.wav\"\r\n"
                    u"\"Path\"=hex(2):25,00,53,00,\\\r\n"
                    u"  59,00,00,00\r\n"
                    u"; kept as it is\r\n"
                    u"\r\n"
                    u"[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                    u"\"X\"=\"y\"\r\n"));
  posix::SettingsFileStore store;
  COrvalinApp app(store);
  app.LoadSettings();
  EXPECT_EQ(app.settings.Com, 3);
  EXPECT_EQ(app.settings.Latitudine, 51.5);
  EXPECT_EQ(app.settings.FileName, "Zürich \U0001F4E1.wav");

  const std::string rewritten =
      "REGEDIT4\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Q7zrv_Orvalin]\r\n"
      "\"Com\"=dword:00000003\r\n"
      "\"Latitudine\"=\"51.500000\"\r\n"
      "\"FileName\"=\"Zürich \U0001F4E1.wav\"\r\n"
      "\"Path\"=hex(2):25,00,53,00,\\\r\n"
      "  59,00,00,00\r\n"
      "; kept as it is\r\n"
      "\"ComSpeed\"=dword:00009600\r\n"
      "\"AuxMhz\"=dword:00002880\r\n"
      "\"Frequency\"=\"1296000000.000000\"\r\n"
      "\"Longitudine\"=\"8.000000\"\r\n"
      "\"MaxDopplerError\"=\"10.000000\"\r\n"
      "\"NTPInterval\"=dword:0000003c\r\n"
      "\"LastNTPUpdate\"=\"Never\"\r\n"
      "\"NTPEnabled\"=\"NO\"\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
      "\"X\"=\"y\"\r\n";
  EXPECT_EQ(FileText(), rewritten);
  app.LoadSettings();
  EXPECT_EQ(FileText(), rewritten);
}

// Reals go to and from the store with '.', whatever the numeric locale says.
class CommaLocale : public ::testing::Test {
 protected:
  void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
};

TEST_F(CommaLocale, RealsKeepTheirPoint) {
  int tried = 0;
  for (const char* locale : {"de_DE.UTF-8", "it_IT.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, locale) == nullptr)
      continue;
    SCOPED_TRACE(locale);
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    ++tried;
    FakeSettingsStore store;
    COrvalinApp app(store);
    app.LoadSettings();
    EXPECT_EQ(store.values["Latitudine"].text, "45.462500");
    EXPECT_EQ(store.values["Frequency"].text, "1296000000.000000");
    store.values["Longitudine"] = Sz("-7.25");
    store.values["MaxDopplerError"] = Sz("2,5");
    app.LoadSettings();
    EXPECT_EQ(app.settings.Longitudine, -7.25);
    EXPECT_EQ(app.settings.MaxDopplerError, 2.5);
    app.settings.Latitudine = 1234.5678916;
    const std::string_view latitude[] = {"Latitudine"};
    app.SaveSettings(latitude);
    EXPECT_EQ(store.values["Latitudine"].text, "1234.5678916");
  }
  if (tried == 0)
    GTEST_SKIP() << "no locale with a decimal comma is installed";
}

}  // namespace
}  // namespace orvalin
