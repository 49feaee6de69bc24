#include "platform/posix/regedit_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace orvalin {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The registry compares names without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

struct PhysicalLine {
  std::string_view content;
  std::string_view end;  // "\r\n", "\n" or empty
};

// Cuts the physical line that starts at `pos` and moves `pos` past it.
PhysicalLine NextLine(std::string_view bytes, std::size_t& pos) {
  PhysicalLine line;
  const std::size_t newline = bytes.find('\n', pos);
  if (newline == std::string_view::npos) {
    line.content = bytes.substr(pos);
    pos = bytes.size();
    return line;
  }
  std::size_t stop = newline;
  if (stop > pos && bytes[stop - 1] == '\r')
    --stop;
  line.content = bytes.substr(pos, stop - pos);
  line.end = bytes.substr(stop, newline + 1 - stop);
  pos = newline + 1;
  return line;
}

// A quoted string at the start of `text`, with \\ and \" unescaped; `text` is left just
// after the closing quote. Any other backslash is taken literally, as a hand-written
// Windows path would need.
std::optional<std::string> TakeQuoted(std::string_view& text) {
  if (text.empty() || text.front() != '"')
    return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      text.remove_prefix(i + 1);
      return out;
    }
    if (c == '\\') {
      if (i + 1 == text.size())
        return std::nullopt;
      const char next = text[++i];
      if (next != '\\' && next != '"')
        out.push_back('\\');
      out.push_back(next);
      continue;
    }
    out.push_back(c);
  }
  return std::nullopt;
}

// "text" as REG_SZ, dword:1 to 8 hex digits as REG_DWORD; anything else (hex:, hex(2):,
// a deletion "-", a malformed value) is of another type.
StoredValue ParseData(std::string_view data) {
  StoredValue value;
  std::string_view rest = data;
  if (std::optional<std::string> text = TakeQuoted(rest)) {
    if (TrimRight(rest).empty()) {
      value.type = ValueType::kSz;
      value.text = std::move(*text);
    }
    return value;
  }
  constexpr std::string_view kDword = "dword:";
  if (StartsWithNoCase(data, kDword)) {
    const std::string_view digits = TrimRight(data.substr(kDword.size()));
    std::uint32_t number = 0;
    if (digits.empty() || digits.size() > 8)
      return value;
    for (const char c : digits) {
      const int digit = HexDigit(c);
      if (digit < 0)
        return value;
      number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    value.type = ValueType::kDword;
    value.dword = number;
  }
  return value;
}

// A line `"Name"=data`: fills the name and value of `line` and gives the data part.
std::optional<std::string_view> ParseValueLine(std::string_view text, RegLine& line) {
  std::optional<std::string> name = TakeQuoted(text);
  if (!name)
    return std::nullopt;
  text = TrimLeft(text);
  if (text.empty() || text.front() != '=')
    return std::nullopt;
  const std::string_view data = TrimLeft(text.substr(1));
  line.kind = RegLine::Kind::kValue;
  line.name = std::move(*name);
  line.value = ParseData(data);
  return data;
}

// Binary data is wrapped over several lines, each but the last ending in a backslash and
// each continuation indented.
bool ContinuesBelow(std::string_view content) {
  const std::string_view trimmed = TrimRight(content);
  return !trimmed.empty() && trimmed.back() == '\\';
}

bool IsBlankLine(const RegLine& line) {
  return line.kind == RegLine::Kind::kOther && TrimLeft(line.raw).empty();
}

RegLine OtherLine(std::string_view raw, std::string_view end) {
  RegLine line;
  line.raw.assign(raw);
  line.end.assign(end);
  return line;
}

RegLine SectionLine(std::string_view end) {
  RegLine line = OtherLine("[" + std::string(kSettingsKeyPath) + "]", end);
  line.kind = RegLine::Kind::kSection;
  line.in_key = true;
  return line;
}

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (const char c : text) {
    if (c == '\\' || c == '"')
      out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// A value line holds no line end, and a NUL would cut the text short for a reader.
bool FitsOnLine(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string RenderValue(std::string_view name, const StoredValue& value) {
  std::string line = "\"" + Escape(name) + "\"=";
  if (value.type == ValueType::kSz) {
    line += "\"" + Escape(value.text) + "\"";
    return line;
  }
  line += "dword:";
  for (int shift = 28; shift >= 0; shift -= 4) {
    line.push_back("0123456789abcdef"[(value.dword >> shift) & 0xFu]);
  }
  return line;
}

}  // namespace

RegFile ParseRegFile(std::string_view bytes) {
  RegFile file;
  bool end_known = false;
  bool in_key = false;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    PhysicalLine physical = NextLine(bytes, pos);
    if (!end_known && !physical.end.empty()) {
      file.line_end.assign(physical.end);
      end_known = true;
    }
    RegLine line = OtherLine(physical.content, {});
    std::string_view text = physical.content;
    if (file.lines.empty() && text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
      text.remove_prefix(kUtf8Bom.size());
    }
    text = TrimLeft(text);
    if (!text.empty() && text.front() == '[') {
      // Every bracketed line ends the section before it, so that nothing below a
      // malformed header is taken for a setting.
      const std::string_view header = TrimRight(text);
      in_key = header.size() >= 2 && header.back() == ']' &&
               EqualsNoCase(header.substr(1, header.size() - 2), kSettingsKeyPath);
      line.kind = RegLine::Kind::kSection;
      line.in_key = in_key;
    } else if (std::optional<std::string_view> data = ParseValueLine(text, line)) {
      line.in_key = in_key;
      if (StartsWithNoCase(*data, "hex")) {
        while (ContinuesBelow(physical.content) && pos < bytes.size()) {
          std::size_t peek = pos;
          const PhysicalLine next = NextLine(bytes, peek);
          if (next.content.empty() || !IsBlank(next.content.front()))
            break;
          line.raw.append(physical.end);
          line.raw.append(next.content);
          physical = next;
          pos = peek;
        }
      }
    }
    line.end.assign(physical.end);
    file.lines.push_back(std::move(line));
  }
  return file;
}

std::string RenderRegFile(const RegFile& file) {
  std::string out;
  for (const RegLine& line : file.lines) {
    out += line.raw;
    out += line.end;
  }
  return out;
}

bool HasSettingsKey(const RegFile& file) {
  return std::any_of(file.lines.begin(), file.lines.end(), [](const RegLine& line) {
    return line.kind == RegLine::Kind::kSection && line.in_key;
  });
}

void AddSettingsKey(RegFile& file) {
  if (std::all_of(file.lines.begin(), file.lines.end(), IsBlankLine)) {
    file.lines.clear();
    file.lines.push_back(OtherLine(kHeader, file.line_end));
    file.lines.push_back(OtherLine({}, file.line_end));
    file.lines.push_back(SectionLine(file.line_end));
    return;
  }
  RegLine& last = file.lines.back();
  if (last.end.empty())
    last.end = file.line_end;
  if (!IsBlankLine(last))
    file.lines.push_back(OtherLine({}, file.line_end));
  file.lines.push_back(SectionLine(file.line_end));
}

std::optional<StoredValue> FindSetting(const RegFile& file, std::string_view name) {
  // Later lines win, as when the file is imported.
  for (auto it = file.lines.rbegin(); it != file.lines.rend(); ++it) {
    if (it->kind == RegLine::Kind::kValue && it->in_key && EqualsNoCase(it->name, name)) {
      return it->value;
    }
  }
  return std::nullopt;
}

bool SetSetting(RegFile& file, std::string_view name, const StoredValue& value) {
  if (value.type == ValueType::kOther || !FitsOnLine(name))
    return false;
  if (value.type == ValueType::kSz && !FitsOnLine(value.text))
    return false;

  const auto is_key_section = [](const RegLine& line) {
    return line.kind == RegLine::Kind::kSection && line.in_key;
  };
  const auto last_section = std::find_if(file.lines.rbegin(), file.lines.rend(), is_key_section);
  if (last_section == file.lines.rend())
    return false;

  RegLine line;
  line.kind = RegLine::Kind::kValue;
  line.in_key = true;
  line.name.assign(name);
  line.value = value;
  line.raw = RenderValue(name, value);

  for (auto it = file.lines.rbegin(); it != file.lines.rend(); ++it) {
    if (it->kind == RegLine::Kind::kValue && it->in_key && EqualsNoCase(it->name, name)) {
      line.end = std::move(it->end);
      *it = std::move(line);
      return true;
    }
  }

  // A new value goes after the last non-blank line of the key's last section.
  const std::size_t section = static_cast<std::size_t>(file.lines.rend() - last_section) - 1;
  std::size_t stop = section + 1;
  while (stop < file.lines.size() && file.lines[stop].kind != RegLine::Kind::kSection)
    ++stop;
  std::size_t at = stop;
  while (at > section + 1 && IsBlankLine(file.lines[at - 1]))
    --at;
  if (file.lines[at - 1].end.empty())
    file.lines[at - 1].end = file.line_end;
  line.end = file.line_end;
  file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  return true;
}

}  // namespace orvalin
