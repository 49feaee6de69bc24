// The settings file in the text form of a registry export (REGEDIT4), so that a key
// exported on Windows can be dropped in as it is. Reading never fails: what is not
// understood is kept as it is, and a change gives back the very bytes that were read,
// apart from the values this program set.
//
// Every function reads the text once from front to back, keeps nothing of it beyond the
// call but what it returns, and reads nothing past the end of the view it is given.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace orvalin::posix {

// The one key the settings live in.
inline constexpr std::string_view kSettingsKeyPath = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin";

// True for a section name (without its brackets) that holds the settings: the key itself,
// and where Windows keeps it for a 32-bit program (SOFTWARE\WOW6432Node) or for a user
// without write rights to it (the user's VirtualStore, in both forms). Without regard to
// case, as the registry compares names.
bool IsSettingsKeyName(std::string_view name);

// One logical line: a physical line, or a binary value with its continuation lines.
struct RegLine {
  enum class Kind { kOther, kSection, kValue };
  Kind kind = Kind::kOther;
  std::string_view raw;   // as found, inner line ends of continuations included
  std::string_view end;   // its line end: "\r\n", "\n", "\r", or empty for an unended last line
  bool in_key = false;    // kSection: opens the settings key; kValue: lies in it
  std::string_view name;  // kValue: the name between its quotes, escapes still in it
  std::string_view data;  // kValue: what follows the '=' on the first physical line
};

// Cuts a text into its logical lines, front to back. The lines' raw and end, in order,
// are the whole text.
class RegLineReader {
 public:
  explicit RegLineReader(std::string_view text) : text_(text) {}
  // False at the end of the text.
  bool Next(RegLine& line);

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool in_key_ = false;
};

// kValue lines: "text" is REG_SZ, dword: with 1 to 8 hex digits is REG_DWORD, anything
// else (hex:, hex(2):, a deletion "-", a malformed value) is of another type.
StoredValue ValueOf(const RegLine& line);
// kValue lines: the name with its escapes undone equals `name`, without regard to case.
bool NameIs(const RegLine& line, std::string_view name);

// The line end for lines this program adds: the file's own, LF if it has none.
std::string_view LineEndOf(std::string_view text);

bool HasSettingsKey(std::string_view text);
// The text with the key's section appended; a text of blank lines only gives way to the
// header and the section.
std::string WithSettingsKey(std::string_view text);

// For each of `names`, the last value of that name in the key (later lines win, as when
// the file is imported); names compare without regard to case.
std::vector<std::optional<StoredValue>> FindSettings(std::string_view text,
                                                     std::span<const std::string_view> names);

struct SettingsChange {
  std::string text;
  bool all_taken = true;  // false when any value was dropped
};
// The text with `values` set, exactly as if they were set one after another: each
// replaces the last value of its name in the key or goes after the last line of the
// key's last section, ending as that line does. A value is dropped without the key, for the kOther
// type, or for a name or text that a line cannot hold (CR, LF, NUL); the others are set all the
// same.
SettingsChange WithSettings(std::string_view text, std::span<const NamedValue> values);

}  // namespace orvalin::posix
