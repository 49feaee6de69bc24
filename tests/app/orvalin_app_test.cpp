#include "app/orvalin_app.h"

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
#include "temp_config_home.h"

namespace orvalin {
namespace {

using testing::FakeSettingsStore;
using testing::TempConfigHome;

// Shortest text that reads back as exactly the same double.
std::string Exact(double value) {
  char buffer[64];
  return std::string(
      buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
}

StoredValue Sz(std::string text) {
  return {ValueType::kSz, std::move(text), 0};
}
StoredValue Dword(std::uint32_t value) {
  return {ValueType::kDword, {}, value};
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
  SettingsFileStore store;
  COrvalinApp app(store);
  app.LoadSettings();

  struct Row {
    const char* field;
    std::string got;
    std::string want;
  };
  const Row rows[] = {
      {"Com", std::to_string(app.Com), "1"},
      {"ComPortName", app.ComPortName, "Com1"},
      {"ComSpeed", std::to_string(app.ComSpeed), "38400"},
      {"AuxMhz", std::to_string(app.AuxMhz), "10368"},
      {"Latitudine", Exact(app.Latitudine), "45.4625"},
      {"Frequency", Exact(app.Frequency), "1296000000"},
      {"Longitudine", Exact(app.Longitudine), "8"},
      {"MaxDopplerError", Exact(app.MaxDopplerError), "10"},
      {"FileName", app.FileName, "CQ.wav"},
      {"AudioDevice", std::to_string(app.AudioDevice), "0"},
      {"NTPInterval", std::to_string(app.NTPInterval), "60"},
      {"NTPServerCount", std::to_string(app.NTPServerCount), "4"},
      {"NTPServerIndex", std::to_string(app.NTPServerIndex), "0"},
      {"LastNTPUpdate", app.LastNTPUpdate, "Never"},
      {"NTPAdjust", app.GetNTPAdjust(), ""},
      {"NTPEnabled", app.NTPEnabled, "NO"},
      {"NTPSyncOn", app.NTPSyncOn ? "true" : "false", "false"},
      {"NTPSuccess", std::to_string(app.NTPSuccess), "0"},
      {"NTPFailures", std::to_string(app.NTPFailures), "0"},
      {"NTPServerBase", app.NTPServerBase, "pool.ntp.org"},
      {"NTPServer", app.GetNTPServer(), "0.pool.ntp.org"},
      {"TraceCat", std::to_string(app.TraceCat), "0"},
      {"PreciseEphemeris", std::to_string(app.PreciseEphemeris), "0"},
      {"EphemerisFile", app.EphemerisFile, ""},
      {"StationHeight", Exact(app.StationHeight), "0"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.got, row.want) << row.field;

  EXPECT_EQ(FileText(), kFirstRunFile);
}

TEST_F(FirstRun, SecondLoadKeepsTheFileAsItIs) {
  SettingsFileStore store;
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

TEST(PortNameFor, UsesTheDeviceNamespaceFromTenUp) {
  EXPECT_EQ(PortNameFor(1), "Com1");
  EXPECT_EQ(PortNameFor(9), "Com9");
  EXPECT_EQ(PortNameFor(10), "\\\\.\\Com10");
  EXPECT_EQ(PortNameFor(256), "\\\\.\\Com256");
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
         EXPECT_EQ(app.Longitudine, 8.0);
         EXPECT_EQ(store.Read("Longitudine")->text, "8.000000");
       }},
      {"Longitudine not a number is missing",
       {{"Longitudine", Sz("east")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.Longitudine, 8.0);
         EXPECT_EQ(store.Read("Longitudine")->text, "8.000000");
       }},
      {"Com as text is rewritten as a number",
       {{"Com", Sz("5")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.Com, 5);
         EXPECT_EQ(app.ComPortName, "Com5");
         const auto stored = store.Read("Com");
         EXPECT_EQ(stored->type, ValueType::kDword);
         EXPECT_EQ(stored->dword, 5u);
       }},
      {"Com 10 names the device namespace",
       {{"Com", Dword(10)}},
       [](const COrvalinApp& app, SettingsStore&) { EXPECT_EQ(app.ComPortName, "\\\\.\\Com10"); }},
      {"Frequency as a number reads as zero",
       {{"Frequency", Dword(432000000)}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.Frequency, 1296000000.0);
         const auto stored = store.Read("Frequency");
         EXPECT_EQ(stored->type, ValueType::kSz);
         EXPECT_EQ(stored->text, "1296000000.000000");
       }},
      {"Latitudine keeps every digit it was stored with",
       {{"Latitudine", Sz("45.46251234")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.Latitudine, 45.46251234);
         EXPECT_EQ(store.Read("Latitudine")->text, "45.46251234");
       }},
      {"A decimal comma is the decimal point, and no digit is lost",
       {{"Latitudine", Sz("45,4625")}, {"Longitudine", Sz("-7,123456789")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.Latitudine, 45.4625);
         EXPECT_EQ(app.Longitudine, -7.123456789);
         EXPECT_EQ(store.Read("Latitudine")->text, "45.462500");
         EXPECT_EQ(store.Read("Longitudine")->text, "-7.123456789");
       }},
      {"Latitudine beyond a pole is missing",
       {{"Latitudine", Sz("91")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.Latitudine, 45.4625);
         EXPECT_EQ(store.Read("Latitudine")->text, "45.462500");
       }},
      {"Latitudine below the south pole is missing",
       {{"Latitudine", Sz("-90.000001")}},
       [](const COrvalinApp& app, SettingsStore&) { EXPECT_EQ(app.Latitudine, 45.4625); }},
      {"Longitudine beyond the date line is missing",
       {{"Longitudine", Sz("720")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.Longitudine, 8.0);
         EXPECT_EQ(store.Read("Longitudine")->text, "8.000000");
       }},
      {"Longitudine west of the date line is missing",
       {{"Longitudine", Sz("-180,5")}},
       [](const COrvalinApp& app, SettingsStore&) { EXPECT_EQ(app.Longitudine, 8.0); }},
      {"The poles and the date line are places",
       {{"Latitudine", Sz("-90")}, {"Longitudine", Sz("180")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.Latitudine, -90.0);
         EXPECT_EQ(app.Longitudine, 180.0);
         EXPECT_EQ(store.Read("Longitudine")->text, "180.000000");
       }},
      {"NTPEnabled compares case-sensitively and is not rewritten",
       {{"NTPEnabled", Sz("yes")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_FALSE(app.NTPSyncOn);
         EXPECT_EQ(app.NTPEnabled, "yes");
         EXPECT_EQ(store.Read("NTPEnabled")->text, "yes");
       }},
      {"TraceCat 1 turns the trace on and is not rewritten",
       {{"TraceCat", Dword(1)}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.TraceCat, 1);
         EXPECT_EQ(store.Read("TraceCat")->dword, 1u);
       }},
      {"NTPEnabled YES starts the worker",
       {{"NTPEnabled", Sz("YES")}},
       [](const COrvalinApp& app, SettingsStore&) { EXPECT_TRUE(app.NTPSyncOn); }},
      {"FileName of 256 characters reads as absent",
       {{"FileName", Sz(std::string(256, 'f'))}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.FileName, "CQ.wav");
         EXPECT_EQ(store.Read("FileName")->text, std::string(256, 'f'));
       }},
      {"FileName of 255 characters fits",
       {{"FileName", Sz(name255 + ".wav")}},
       [&](const COrvalinApp& app, SettingsStore&) { EXPECT_EQ(app.FileName, name255 + ".wav"); }},
      {"ComSpeed without a radio button is used",
       {{"ComSpeed", Dword(57600)}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.ComSpeed, 57600);
         EXPECT_EQ(store.Read("ComSpeed")->dword, 57600u);
       }},
      {"Frequency is never recomputed from AuxMhz",
       {{"Frequency", Sz("2304000000.000000")}, {"AuxMhz", Dword(10368)}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.Frequency, 2304000000.0);
         EXPECT_EQ(store.Read("Frequency")->text, "2304000000.000000");
       }},
      {"Values without a default are taken as read and not written",
       {{"AudioDevice", Sz("2")},
        {"NTPSuccess", Dword(7)},
        {"NTPFailures", Sz("3")},
        {"NTPAdjust", Sz("-0.25")},
        {"LastNTPUpdate", Sz("5-3-2024 at 7:9")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.AudioDevice, 2);
         EXPECT_EQ(app.NTPSuccess, 7);
         EXPECT_EQ(app.NTPFailures, 3);
         EXPECT_EQ(app.GetNTPAdjust(), "-0.25");
         EXPECT_EQ(app.LastNTPUpdate, "5-3-2024 at 7:9");
         EXPECT_EQ(store.Read("AudioDevice")->type, ValueType::kSz);
         EXPECT_EQ(store.Read("NTPFailures")->type, ValueType::kSz);
       }},
      {"Ephemeris settings are read as stored and not rewritten",
       {{"PreciseEphemeris", Dword(1)},
        {"EphemerisFile", Sz("/srv/de440.bin")},
        {"StationHeight", Sz("1234.5")}},
       [](const COrvalinApp& app, SettingsStore& store) {
         EXPECT_EQ(app.PreciseEphemeris, 1);
         EXPECT_EQ(app.EphemerisFile, "/srv/de440.bin");
         EXPECT_EQ(app.StationHeight, 1234.5);
         EXPECT_EQ(store.Read("StationHeight")->text, "1234.5");
       }},
      {"Ephemeris settings of the wrong type read as absent",
       {{"PreciseEphemeris", Sz("1")}, {"EphemerisFile", Dword(7)}, {"StationHeight", Dword(600)}},
       [](const COrvalinApp& app, SettingsStore&) {
         EXPECT_EQ(app.PreciseEphemeris, 1);  // a number as text counts, as for every DWORD
         EXPECT_EQ(app.EphemerisFile, "");
         EXPECT_EQ(app.StationHeight, 0.0);
       }},
  };
  for (const EdgeCase& edge : cases) {
    SCOPED_TRACE(edge.name);
    std::filesystem::remove_all(Folder());
    SettingsFileStore store;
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
    SettingsFileStore store;
    COrvalinApp app(store);
    app.LoadSettings();
    EXPECT_EQ(app.Com, 1);
    EXPECT_EQ(app.Latitudine, 45.4625);
    EXPECT_EQ(app.NTPEnabled, "NO");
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
  SettingsFileStore store;
  COrvalinApp app(store);
  app.LoadSettings();
  EXPECT_EQ(app.Com, 3);
  EXPECT_EQ(app.ComSpeed, 38400);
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
  SettingsFileStore store;
  COrvalinApp app(store);
  app.LoadSettings();
  EXPECT_EQ(app.Com, 3);
  EXPECT_EQ(app.Latitudine, 51.5);
  EXPECT_EQ(app.Longitudine, 8.0);
  EXPECT_EQ(app.NTPEnabled, "NO");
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
  SettingsFileStore store;
  COrvalinApp app(store);
  app.LoadSettings();
  EXPECT_EQ(app.Com, 3);
  EXPECT_EQ(app.Latitudine, 51.5);
  EXPECT_EQ(app.FileName, "Zürich \U0001F4E1.wav");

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

// The store's text read by each operation, as it came from another tool.
TEST(ReadSetting, ParsesStoredTextLikeTheRegistryReader) {
  FakeSettingsStore store;
  store.key_exists = true;
  COrvalinApp app(store);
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
    EXPECT_EQ(app.ReadIntSetting("V"), row.as_int);
    EXPECT_EQ(app.ReadRealSetting("V"), row.as_real);
  }
  EXPECT_EQ(app.ReadIntSetting("Absent"), 0);
  EXPECT_EQ(app.ReadRealSetting("Absent"), 0.0);
}

TEST(ReadTextSetting, ReplacesTheFieldOnlyWithStoredText) {
  FakeSettingsStore store;
  store.key_exists = true;
  COrvalinApp app(store);
  const struct {
    const char* name;
    std::optional<StoredValue> stored;
    std::string field_after;
  } rows[] = {
      {"absent", std::nullopt, "old"},
      {"a number", Dword(5), "old"},
      {"another type", StoredValue{ValueType::kOther, "x", 0}, "old"},
      {"empty text", Sz(""), ""},
      {"255 characters", Sz(std::string(255, 'a')), std::string(255, 'a')},
      {"256 characters", Sz(std::string(256, 'a')), "old"},
      {"a NUL inside", Sz(std::string("CQ\0.wav", 7)), "CQ"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    store.values.erase("T");
    if (row.stored)
      store.values["T"] = *row.stored;
    std::string field = "old";
    app.ReadTextSetting("T", field);
    EXPECT_EQ(field, row.field_after);
  }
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
    EXPECT_EQ(app.Longitudine, -7.25);
    EXPECT_EQ(app.MaxDopplerError, 2.5);
    app.WriteRealSetting("Latitudine", 1234.5678916);
    EXPECT_EQ(store.values["Latitudine"].text, "1234.5678916");
  }
  if (tried == 0)
    GTEST_SKIP() << "no locale with a decimal comma is installed";
}

}  // namespace
}  // namespace orvalin
