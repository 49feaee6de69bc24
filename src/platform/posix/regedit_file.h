// The settings file in the text form of a registry export (REGEDIT4), so that a key
// exported on Windows can be dropped in as it is. Parsing never fails: what is not
// understood is kept as opaque lines, and rendering gives back the very bytes that were
// parsed, apart from the values this program set.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace orvalin {

// The one key the settings live in.
inline constexpr std::string_view kSettingsKeyPath = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin";

struct RegLine {
  enum class Kind { kOther, kSection, kValue };
  Kind kind = Kind::kOther;
  std::string raw;      // the logical line as found, inner line ends of continuations included
  std::string end;      // its line end: "\r\n", "\n", or empty for an unended last line
  bool in_key = false;  // kSection: opens the settings key; kValue: lies in it
  std::string name;     // kValue: the name, unescaped
  StoredValue value;    // kValue: kSz and kDword as understood, anything else kOther
};

struct RegFile {
  std::vector<RegLine> lines;
  std::string line_end = "\n";  // for lines this program adds: the file's own, LF if none
};

// Reads exactly `bytes`, nothing past it.
RegFile ParseRegFile(std::string_view bytes);
std::string RenderRegFile(const RegFile& file);

bool HasSettingsKey(const RegFile& file);
// Appends the key's section (or writes the header and the section into an empty file).
void AddSettingsKey(RegFile& file);

// The last value of that name in the settings key; names compare case-insensitively.
std::optional<StoredValue> FindSetting(const RegFile& file, std::string_view name);
// Replaces the value of that name, or adds it at the end of the key. False without the
// key, for a kOther value, or for a name or text that a line cannot hold (CR, LF, NUL).
bool SetSetting(RegFile& file, std::string_view name, const StoredValue& value);

}  // namespace orvalin
