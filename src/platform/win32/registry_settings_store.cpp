#include "platform/win32/registry_settings_store.h"

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {
namespace {

class KeyHandle {
 public:
  explicit KeyHandle(HKEY key = nullptr) : key_(key) {}
  ~KeyHandle() {
    if (key_ != nullptr)
      RegCloseKey(key_);
  }
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

// The session-wide lock of the batches; a lock that cannot be made is no reason to lose
// the settings, so the batch then goes ahead without it.
class BatchLock {
 public:
  explicit BatchLock(const std::wstring& name)
      : mutex_(CreateMutexW(nullptr, FALSE, name.c_str())) {
    if (mutex_ != nullptr)
      WaitForSingleObject(mutex_, INFINITE);
  }
  ~BatchLock() {
    if (mutex_ != nullptr) {
      ReleaseMutex(mutex_);
      CloseHandle(mutex_);
    }
  }
  BatchLock(const BatchLock&) = delete;
  BatchLock& operator=(const BatchLock&) = delete;

 private:
  HANDLE mutex_;
};

std::optional<StoredValue> ReadValue(HKEY key, std::string_view name) {
  const std::wstring wide_name = Widen(name);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, wide_name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  std::vector<BYTE> data(size + sizeof(wchar_t));
  if (RegQueryValueExW(key, wide_name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  StoredValue value;
  if (type == REG_SZ) {
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
      text.pop_back();
    value.type = ValueType::kSz;
    value.text = Narrow(text);
  } else if (type == REG_DWORD && size == sizeof(DWORD)) {
    value.type = ValueType::kDword;
    std::copy_n(data.data(), sizeof(DWORD), reinterpret_cast<BYTE*>(&value.dword));
  }
  return value;
}

bool WriteValue(HKEY key, std::string_view name, const StoredValue& value) {
  const std::wstring wide_name = Widen(name);
  if (value.type == ValueType::kDword) {
    const DWORD dword = value.dword;
    return RegSetValueExW(key, wide_name.c_str(), 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&dword), sizeof dword) == ERROR_SUCCESS;
  }
  if (value.type != ValueType::kSz || value.text.find('\0') != std::string::npos)
    return false;
  const std::wstring text = Widen(value.text);
  return RegSetValueExW(key, wide_name.c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Copies every value of `from` into `to`, types and bytes as they are.
void CopyValues(HKEY from, HKEY to) {
  DWORD longest_name = 0, longest_data = 0;
  if (RegQueryInfoKeyW(from, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       &longest_name, &longest_data, nullptr, nullptr) != ERROR_SUCCESS)
    return;
  std::vector<wchar_t> name(longest_name + 1);
  std::vector<BYTE> data(longest_data + 1);
  for (DWORD index = 0;; ++index) {
    DWORD name_size = static_cast<DWORD>(name.size());
    DWORD data_size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LONG status = RegEnumValueW(from, index, name.data(), &name_size, nullptr, &type,
                                      data.data(), &data_size);
    if (status != ERROR_SUCCESS)
      break;
    RegSetValueExW(to, name.data(), 0, type, data.data(), data_size);
  }
}

}  // namespace

std::vector<LegacyKey> MachineKeysOf(const std::wstring& name) {
  const std::wstring machine = L"SOFTWARE\\" + name;
  const std::wstring virtual_store = L"SOFTWARE\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\";
  return {
      {HKEY_LOCAL_MACHINE, machine, KEY_WOW64_64KEY},
      {HKEY_LOCAL_MACHINE, machine, KEY_WOW64_32KEY},
      {HKEY_CURRENT_USER, virtual_store + name, KEY_WOW64_64KEY},
      {HKEY_CURRENT_USER, virtual_store + L"WOW6432Node\\" + name, KEY_WOW64_64KEY},
  };
}

RegistrySettingsStore::RegistrySettingsStore(std::wstring name)
    : path_(L"SOFTWARE\\" + name),
      legacy_(MachineKeysOf(name)),
      mutex_name_(L"Local\\" + name + L".settings") {}

std::string RegistrySettingsStore::Describe() const {
  return "HKEY_CURRENT_USER\\" + Narrow(path_);
}

bool RegistrySettingsStore::CarryOver() {
  std::vector<HKEY> found;
  for (const LegacyKey& old : legacy_) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(old.root, old.path.c_str(), 0, KEY_READ | old.view, &key) == ERROR_SUCCESS)
      found.push_back(key);
  }
  bool made = false;
  if (!found.empty()) {
    HKEY own = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &own,
                        &disposition) == ERROR_SUCCESS) {
      made = true;
      // Only into a key made just now: one made meanwhile by another copy stays its own.
      if (disposition == REG_CREATED_NEW_KEY) {
        for (HKEY old : found)
          CopyValues(old, own);
      }
      RegCloseKey(own);
    }
  }
  for (HKEY key : found)
    RegCloseKey(key);
  return made;
}

HKEY RegistrySettingsStore::OpenOwnKey(REGSAM access) {
  HKEY key = nullptr;
  LONG status = RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, access, &key);
  if (status == ERROR_FILE_NOT_FOUND && CarryOver())
    status = RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, access, &key);
  return status == ERROR_SUCCESS ? key : nullptr;
}

bool RegistrySettingsStore::EnsureKey() {
  const KeyHandle existing(OpenOwnKey(KEY_READ));
  if (existing.get() != nullptr)
    return true;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

std::optional<StoredValue> RegistrySettingsStore::Read(std::string_view name) {
  const KeyHandle key(OpenOwnKey(KEY_READ));
  return key.get() != nullptr ? ReadValue(key.get(), name) : std::nullopt;
}

bool RegistrySettingsStore::WriteText(std::string_view name, std::string_view text) {
  const KeyHandle key(OpenOwnKey(KEY_WRITE));
  StoredValue value{ValueType::kSz, std::string(text), 0};
  return key.get() != nullptr && WriteValue(key.get(), name, value);
}

bool RegistrySettingsStore::WriteDword(std::string_view name, std::uint32_t dword) {
  const KeyHandle key(OpenOwnKey(KEY_WRITE));
  StoredValue value{ValueType::kDword, {}, dword};
  return key.get() != nullptr && WriteValue(key.get(), name, value);
}

std::vector<std::optional<StoredValue>> RegistrySettingsStore::ReadValues(
    std::span<const std::string_view> names) {
  const BatchLock lock(mutex_name_);
  const KeyHandle key(OpenOwnKey(KEY_READ));
  std::vector<std::optional<StoredValue>> values;
  values.reserve(names.size());
  for (std::string_view name : names)
    values.push_back(key.get() != nullptr ? ReadValue(key.get(), name) : std::nullopt);
  return values;
}

bool RegistrySettingsStore::WriteValues(std::span<const NamedValue> values) {
  const BatchLock lock(mutex_name_);
  const KeyHandle key(OpenOwnKey(KEY_WRITE));
  bool all = key.get() != nullptr;
  for (const NamedValue& named : values)
    all = key.get() != nullptr && WriteValue(key.get(), named.name, named.value) && all;
  return all;
}

}  // namespace orvalin::win32
