// The settings key kept as one REGEDIT4 text file, settings.reg, in the settings folder.
//
// - Reads take no lock: every write replaces the whole file by a rename, so a reader sees
//   either the old or the new file, never a part.
// - Writes hold an advisory lock (flock on settings.reg.lock beside it) from reading the
//   file to renaming the new one into place, so writers in any thread or process never
//   lose each other's values.
// - A write goes to a new file beside the settings file, <name>.new (made afresh: what
//   was left under that name, a FIFO too, is removed first), is synced, renamed over it,
//   and the folder is synced: a crash leaves the old or the new file, never a torn one.
//   When settings.reg is a symbolic link (a dotfile manager's), the new file is made
//   beside the link's final target and renamed over that, so the link stays.
// - Every call reads and parses the file once, whatever number of values it handles.
// - Lines not understood (other keys, other value types, comments, junk) are written back
//   unchanged; a damaged line never costs the others.
// - A file saved as UTF-16LE with a byte-order mark (the registry editor's default
//   export) is read as its UTF-8 text, and the first write of any kind rewrites it whole
//   as UTF-8 under a REGEDIT4 header.
// - Only a regular file is read; the file is opened without blocking, so that a FIFO or
//   a device put in its place cannot hang the program.
//
// Failures: a write is dropped (false) when the file or its key is absent, the file is
// unreadable or larger than 16 MiB, the file is write-protected, the folder cannot be
// written, or the text holds CR, LF or NUL. A read gives nullopt when the file, the key or
// the value is absent, or the file cannot be read or is larger than 16 MiB. A file that
// is there but cannot be read (too large, not a regular file, no rights) is told of once
// on stderr, with the reason.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace orvalin::posix {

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
  std::vector<std::optional<StoredValue>> ReadValues(
      std::span<const std::string_view> names) override;
  bool WriteValues(std::span<const NamedValue> values) override;

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path FilePath() const;

 private:
  void TellOnce(const std::string& problem);

  std::filesystem::path folder_;
  std::atomic<bool> told_{false};
};

}  // namespace orvalin::posix
