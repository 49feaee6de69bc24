// The registry store in the Wine prefix of the test run: values round-trip with their
// types, and a machine-wide key of an old installation is carried into the user's key on
// first use. Each test uses a key name of its own and removes what it made.
#include "platform/win32/registry_settings_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace orvalin::win32 {
namespace {

class RegistrySettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    name_ = L"Q7zrv_Orvalin_Test_" +
            std::wstring(info->name(), info->name() + std::strlen(info->name())) + L"_" +
            std::to_wstring(GetCurrentProcessId());
    RemoveAll();
  }
  void TearDown() override { RemoveAll(); }

  void RemoveAll() {
    RegDeleteKeyExW(HKEY_CURRENT_USER, (L"SOFTWARE\\" + name_).c_str(), KEY_WOW64_64KEY, 0);
    for (const LegacyKey& old : MachineKeysOf(name_))
      RegDeleteKeyExW(old.root, old.path.c_str(), old.view, 0);
  }

  // Writes a value into one of the old places, making the key.
  void Plant(const LegacyKey& where, const wchar_t* value, const std::wstring& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(where.root, where.path.c_str(), 0, nullptr, 0, KEY_WRITE | where.view,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  void PlantDword(const LegacyKey& where, const wchar_t* value, DWORD dword) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(where.root, where.path.c_str(), 0, nullptr, 0, KEY_WRITE | where.view,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), sizeof dword);
    RegCloseKey(key);
  }

  std::wstring name_;
};

TEST_F(RegistrySettingsStoreTest, ValuesRoundTripWithTheirTypes) {
  RegistrySettingsStore store(name_);
  EXPECT_FALSE(store.WriteDword("Com", 3)) << "no key yet";
  EXPECT_FALSE(store.Read("Com").has_value());
  ASSERT_TRUE(store.EnsureKey());

  EXPECT_TRUE(store.WriteDword("Com", 3));
  EXPECT_TRUE(store.WriteText("FileName", "CQ EME Grüße.wav"));
  const std::string_view names[] = {"Com", "FileName", "Missing"};
  const auto values = store.ReadValues(names);
  ASSERT_EQ(values.size(), 3u);
  ASSERT_TRUE(values[0].has_value());
  EXPECT_EQ(values[0]->type, ValueType::kDword);
  EXPECT_EQ(values[0]->dword, 3u);
  ASSERT_TRUE(values[1].has_value());
  EXPECT_EQ(values[1]->type, ValueType::kSz);
  EXPECT_EQ(values[1]->text, "CQ EME Grüße.wav");
  EXPECT_FALSE(values[2].has_value());

  const NamedValue batch[] = {{"Latitude", {ValueType::kSz, "52.5", 0}},
                              {"Bad", {ValueType::kSz, std::string("a\0b", 3), 0}},
                              {"ComSpeed", {ValueType::kDword, {}, 38400}}};
  EXPECT_FALSE(store.WriteValues(batch)) << "the text with a NUL is dropped";
  EXPECT_EQ(store.Read("Latitude")->text, "52.5");
  EXPECT_EQ(store.Read("ComSpeed")->dword, 38400u);
  EXPECT_FALSE(store.Read("Bad").has_value());
}

TEST_F(RegistrySettingsStoreTest, OtherTypesReadAsOther) {
  RegistrySettingsStore store(name_);
  ASSERT_TRUE(store.EnsureKey());
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (L"SOFTWARE\\" + name_).c_str(), 0, KEY_WRITE, &key),
            ERROR_SUCCESS);
  const BYTE bytes[] = {1, 2, 3};
  RegSetValueExW(key, L"Blob", 0, REG_BINARY, bytes, sizeof bytes);
  RegCloseKey(key);
  ASSERT_TRUE(store.Read("Blob").has_value());
  EXPECT_EQ(store.Read("Blob")->type, ValueType::kOther);
}

TEST_F(RegistrySettingsStoreTest, AnOldMachineKeyIsCarriedOverOnFirstUse) {
  const std::vector<LegacyKey> old = MachineKeysOf(name_);
  // An old 32-bit program's key (WOW6432Node), run elevated once, then as a standard
  // user: what it last saved is in the VirtualStore.
  Plant(old[1], L"Latitude", L"48.1");
  Plant(old[1], L"Longitude", L"11.6");
  PlantDword(old[1], L"Com", 2);
  Plant(old[3], L"Latitude", L"48.2");

  RegistrySettingsStore store(name_);
  const std::string_view names[] = {"Latitude", "Longitude", "Com"};
  const auto values = store.ReadValues(names);
  ASSERT_TRUE(values[0] && values[1] && values[2]);
  EXPECT_EQ(values[0]->text, "48.2") << "the VirtualStore copy is the newer";
  EXPECT_EQ(values[1]->text, "11.6");
  EXPECT_EQ(values[2]->type, ValueType::kDword);
  EXPECT_EQ(values[2]->dword, 2u);

  // From now on the user's key is the store: the machine key is neither read nor changed.
  EXPECT_TRUE(store.WriteText("Latitude", "50.0"));
  Plant(old[1], L"Longitude", L"-1.0");
  EXPECT_EQ(store.Read("Latitude")->text, "50.0");
  EXPECT_EQ(store.Read("Longitude")->text, "11.6");
}

TEST_F(RegistrySettingsStoreTest, TheSixtyFourBitMachineKeyToo) {
  Plant(MachineKeysOf(name_)[0], L"Frequency", L"1296.1");
  RegistrySettingsStore store(name_);
  ASSERT_TRUE(store.Read("Frequency").has_value());
  EXPECT_EQ(store.Read("Frequency")->text, "1296.1");
}

TEST_F(RegistrySettingsStoreTest, WithoutAnOldKeyNothingIsMadeUntilEnsureKey) {
  RegistrySettingsStore store(name_);
  EXPECT_FALSE(store.Read("Com").has_value());
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, (L"SOFTWARE\\" + name_).c_str(), 0, KEY_READ, &key),
            ERROR_SUCCESS);
  EXPECT_TRUE(store.EnsureKey());
  EXPECT_TRUE(store.WriteDword("Com", 1));
  EXPECT_EQ(store.Describe(),
            "HKEY_CURRENT_USER\\SOFTWARE\\Q7zrv_Orvalin_Test_"
            "WithoutAnOldKeyNothingIsMadeUntilEnsureKey_" +
                std::to_string(GetCurrentProcessId()));
}

}  // namespace
}  // namespace orvalin::win32
