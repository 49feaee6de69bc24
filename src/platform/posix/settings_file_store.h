// The settings key kept as one REGEDIT4 text file, settings.reg, in the settings folder.
//
// - Reads take no lock: every write replaces the whole file by a rename, so a reader sees
//   either the old or the new file, never a part.
// - Writes hold an advisory lock (flock on settings.reg.lock beside it) from reading the
//   file to renaming the new one into place, so writers in any thread or process never
//   lose each other's values.
// - A write goes to settings.reg.new, is synced, renamed over settings.reg, and the folder
//   is synced: a crash leaves the old or the new file, never a torn one.
// - Lines not understood (other keys, other value types, comments, junk) are written back
//   unchanged; a damaged line never costs the others.
//
// Failures: a write is dropped (false) when the file or its key is absent, the file is
// unreadable or larger than 16 MiB, the file is write-protected, the folder cannot be
// written, or the text holds CR, LF or NUL. A read gives nullopt when the file, the key or
// the value is absent or the file cannot be read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/settings_store.h"

namespace orvalin {

// $XDG_CONFIG_HOME/Q7zrv_Orvalin, or ~/.config/Q7zrv_Orvalin when that is unset or not
// absolute. Empty when no home folder is known. Device links ("Com1", ...) live here too.
std::filesystem::path SettingsFolder();

class SettingsFileStore : public SettingsStore {
 public:
  // The store in SettingsFolder(), taken at construction.
  SettingsFileStore();
  explicit SettingsFileStore(std::filesystem::path folder);

  // Creates the folder (and missing parents) and a file holding the header and the key.
  bool EnsureKey() override;
  std::optional<StoredValue> Read(std::string_view name) override;
  bool WriteText(std::string_view name, std::string_view text) override;
  bool WriteDword(std::string_view name, std::uint32_t value) override;

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path FilePath() const;

 private:
  bool Write(std::string_view name, const StoredValue& value);

  std::filesystem::path folder_;
};

}  // namespace orvalin
