// A registry export as the registry editor of Windows saves it by default: UTF-16LE with
// a byte-order mark, headed "Windows Registry Editor Version 5.00". The settings file is
// read as UTF-8 text, so such a file is read through its UTF-8 form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvalin {

// The UTF-8 text of `bytes` when they start with the UTF-16LE byte-order mark, the mark
// left out and a first line of "Windows Registry Editor Version 5.00" turned into
// REGEDIT4, the header of an 8-bit export; every other line keeps its characters and its
// line end. An unpaired surrogate or a lone last byte becomes U+FFFD. nullopt for any
// other bytes, which are text as they are.
std::optional<std::string> TextFromUtf16(std::string_view bytes);

}  // namespace orvalin
