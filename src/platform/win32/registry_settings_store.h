// The settings key in the registry: HKEY_CURRENT_USER\SOFTWARE\Q7zrv_Orvalin, with the value
// names and types (REG_SZ, REG_DWORD) the program has always used.
//
// Why the current user's hive: the original program kept the key under HKEY_LOCAL_MACHINE,
// where a standard user cannot write, so nothing it saved was ever kept (or Windows quietly
// kept it in the user's VirtualStore). The first time the user's key is looked for and is
// not there, an existing machine key is carried over into it, value by value and with its
// types: from the 64-bit view, then the 32-bit view (WOW6432Node, where an old 32-bit
// program's key is), then the VirtualStore copies of both, each later one overriding the
// earlier, since the VirtualStore holds what such a program last saved. The machine key is
// left as it was.
//
// Batches (ReadValues, WriteValues) hold a named mutex of the session, so that copies of
// the program never interleave a read with a write. Text holding a NUL is refused.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace orvalin::win32 {

// Where an old key may be, in the order they are carried over (later ones override).
struct LegacyKey {
  HKEY root;
  std::wstring path;
  REGSAM view;  // KEY_WOW64_64KEY or KEY_WOW64_32KEY
};

// The old places of SOFTWARE\<name>: both views of HKEY_LOCAL_MACHINE, then both
// VirtualStore copies under HKEY_CURRENT_USER.
std::vector<LegacyKey> MachineKeysOf(const std::wstring& name);

class RegistrySettingsStore : public SettingsStore {
 public:
  // HKEY_CURRENT_USER\SOFTWARE\<name>, carrying over MachineKeysOf(name).
  explicit RegistrySettingsStore(std::wstring name = L"Q7zrv_Orvalin");

  bool EnsureKey() override;
  std::optional<StoredValue> Read(std::string_view name) override;
  bool WriteText(std::string_view name, std::string_view text) override;
  bool WriteDword(std::string_view name, std::uint32_t value) override;
  std::vector<std::optional<StoredValue>> ReadValues(
      std::span<const std::string_view> names) override;
  bool WriteValues(std::span<const NamedValue> values) override;

  // "HKEY_CURRENT_USER\SOFTWARE\Q7zrv_Orvalin", for the operator.
  std::string Describe() const;

 private:
  // The user's key, opened with `access`; carried over from the machine first when it is
  // missing and an old key exists. Null when there is none (or it cannot be opened).
  HKEY OpenOwnKey(REGSAM access);
  bool CarryOver();

  std::wstring path_;
  std::vector<LegacyKey> legacy_;
  std::wstring mutex_name_;
};

}  // namespace orvalin::win32
