// A registry export in UTF-16, as Windows tools write it: the registry editor's default
// (UTF-16LE with a byte-order mark, headed "Windows Registry Editor Version 5.00"), and
// what other editors and scripts make of it: UTF-16BE, or either order without a mark.
// The settings file is read as UTF-8 text, so such a file is read through its UTF-8 form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvalin::posix {

struct Utf16Text {
  std::string text;  // UTF-8
  // False when an unpaired surrogate stood in the file: it reads as U+FFFD, and the file
  // cannot be written back without losing it.
  bool whole = true;
};

// The UTF-8 text of `bytes` when they are UTF-16: they start with a byte-order mark (FF FE
// or FE FF), or, without one, their first bytes show the NUL pattern of mostly-ASCII
// UTF-16 (every second byte NUL, on the same side). The mark is left out and a first line
// of "Windows Registry Editor Version 5.00" turned into REGEDIT4, the header of an 8-bit
// export; every other line keeps its characters and its line end. A lone last byte is
// ignored. nullopt for any other bytes, which are text as they are.
std::optional<Utf16Text> TextFromUtf16(std::string_view bytes);

}  // namespace orvalin::posix
