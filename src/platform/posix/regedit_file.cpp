#include "platform/posix/regedit_file.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace orvalin::posix {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Where Windows keeps the key besides its own place: a 32-bit program on 64-bit Windows
// reads and writes SOFTWARE\WOW6432Node, and a user without write rights to the machine's
// key gets a copy in his VirtualStore.
constexpr std::string_view kSettingsKeyPlaces[] = {
    kSettingsKeyPath,
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Q7zrv_Orvalin",
    "HKEY_CURRENT_USER\\Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Q7zrv_Orvalin",
    "HKEY_CURRENT_USER\\Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\"
    "Q7zrv_Orvalin",
};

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

// A physical line of `text` as offsets: its content is [begin, stop), its line end
// [stop, next), and the next line starts at next.
struct PhysicalLine {
  std::size_t begin = 0;
  std::size_t stop = 0;
  std::size_t next = 0;
};

// A line ends at CR LF (Windows), LF (Unix) or a lone CR (old Mac editors, and what some
// converters leave).
PhysicalLine LineAt(std::string_view text, std::size_t begin) {
  // A plain loop: most lines are short, where a call to memchr costs more than it saves.
  std::size_t stop = begin;
  while (stop < text.size() && text[stop] != '\n' && text[stop] != '\r')
    ++stop;
  if (stop == text.size())
    return PhysicalLine{begin, text.size(), text.size()};
  const bool crlf = text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n';
  return PhysicalLine{begin, stop, stop + (crlf ? 2 : 1)};
}

// Length of the quoted string at the start of `text`, both quotes included; 0 when it is
// not closed. \\ and \" are escapes; any other backslash stands for itself, as a
// hand-written Windows path would need, and still takes the character after it along.
std::size_t QuotedLength(std::string_view text) {
  if (text.empty() || text.front() != '"')
    return 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"')
      return i + 1;
    if (text[i] == '\\' && ++i == text.size())
      return 0;
  }
  return 0;
}

// Calls `put` with each character of a quoted string's inside, its escapes undone.
template <typename Put>
void Unescape(std::string_view inside, Put put) {
  for (std::size_t i = 0; i < inside.size(); ++i) {
    char c = inside[i];
    if (c == '\\' && i + 1 < inside.size()) {
      const char next = inside[++i];
      if (next != '\\' && next != '"')
        put('\\');
      c = next;
    }
    put(c);
  }
}

StoredValue ParseData(std::string_view data) {
  StoredValue value;
  if (const std::size_t quoted = QuotedLength(data)) {
    if (TrimRight(data.substr(quoted)).empty()) {
      value.type = ValueType::kSz;
      Unescape(data.substr(1, quoted - 2), [&](char c) { value.text.push_back(c); });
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

// A line `"Name"=data`: fills the name and data of `line`.
bool ParseValueLine(std::string_view text, RegLine& line) {
  const std::size_t quoted = QuotedLength(text);
  if (quoted == 0)
    return false;
  const std::string_view rest = TrimLeft(text.substr(quoted));
  if (rest.empty() || rest.front() != '=')
    return false;
  line.kind = RegLine::Kind::kValue;
  line.name = text.substr(1, quoted - 2);
  line.data = TrimLeft(rest.substr(1));
  return true;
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

bool Settable(const NamedValue& named) {
  const StoredValue& value = named.value;
  if (value.type == ValueType::kOther || !FitsOnLine(named.name))
    return false;
  return value.type != ValueType::kSz || FitsOnLine(value.text);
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

std::size_t OffsetIn(std::string_view text, std::string_view part) {
  return static_cast<std::size_t>(part.data() - text.data());
}

// The values of one name in a batch: the first says where a new line goes among the
// others, the last what it holds.
struct NameGroup {
  std::size_t first = 0;
  std::size_t last = 0;
  std::optional<std::string_view> line;  // the last line of that name in the key
};

}  // namespace

bool IsSettingsKeyName(std::string_view name) {
  return std::any_of(std::begin(kSettingsKeyPlaces), std::end(kSettingsKeyPlaces),
                     [&](std::string_view place) { return EqualsNoCase(name, place); });
}

bool RegLineReader::Next(RegLine& line) {
  if (pos_ >= text_.size())
    return false;
  PhysicalLine physical = LineAt(text_, pos_);
  const std::size_t begin = pos_;
  line = RegLine{};
  std::string_view text = text_.substr(begin, physical.stop - begin);
  if (begin == 0 && text.substr(0, kUtf8Bom.size()) == kUtf8Bom)
    text.remove_prefix(kUtf8Bom.size());
  text = TrimLeft(text);
  if (!text.empty() && text.front() == '[') {
    // Every bracketed line ends the section before it, so that nothing below a malformed
    // header is taken for a setting.
    const std::string_view header = TrimRight(text);
    in_key_ = header.size() >= 2 && header.back() == ']' &&
              IsSettingsKeyName(header.substr(1, header.size() - 2));
    line.kind = RegLine::Kind::kSection;
    line.in_key = in_key_;
  } else if (!text.empty() && ParseValueLine(text, line)) {
    line.in_key = in_key_;
    if (StartsWithNoCase(line.data, "hex")) {
      while (physical.next < text_.size() &&
             ContinuesBelow(text_.substr(physical.begin, physical.stop - physical.begin))) {
        const PhysicalLine below = LineAt(text_, physical.next);
        if (below.stop == below.begin || !IsBlank(text_[below.begin]))
          break;
        physical = below;
      }
    }
  }
  line.raw = text_.substr(begin, physical.stop - begin);
  line.end = text_.substr(physical.stop, physical.next - physical.stop);
  pos_ = physical.next;
  return true;
}

StoredValue ValueOf(const RegLine& line) {
  return ParseData(line.data);
}

bool NameIs(const RegLine& line, std::string_view name) {
  // An escape takes two characters for one, so a shorter name cannot match.
  if (line.name.size() < name.size())
    return false;
  std::size_t at = 0;
  bool same = true;
  Unescape(line.name, [&](char c) {
    same = same && at < name.size() && Lower(c) == Lower(name[at]);
    ++at;
  });
  return same && at == name.size();
}

std::string_view LineEndOf(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos || text[end] == '\n')
    return "\n";
  return text.substr(end + 1, 1) == "\n" ? "\r\n" : "\r";
}

bool HasSettingsKey(std::string_view text) {
  RegLineReader reader(text);
  RegLine line;
  while (reader.Next(line)) {
    if (line.kind == RegLine::Kind::kSection && line.in_key)
      return true;
  }
  return false;
}

std::string WithSettingsKey(std::string_view text) {
  const std::string_view end = LineEndOf(text);
  const std::string section = "[" + std::string(kSettingsKeyPath) + "]";
  bool all_blank = true;
  RegLine last;
  RegLineReader reader(text);
  for (RegLine line; reader.Next(line);) {
    all_blank = all_blank && IsBlankLine(line);
    last = line;
  }
  if (all_blank)
    return std::string(kHeader) + std::string(end) + std::string(end) + section + std::string(end);
  std::string out(text);
  if (last.end.empty())
    out += end;
  if (!IsBlankLine(last))
    out += end;
  out += section;
  out += end;
  return out;
}

std::vector<std::optional<StoredValue>> FindSettings(std::string_view text,
                                                     std::span<const std::string_view> names) {
  std::vector<std::optional<std::string_view>> data(names.size());
  RegLineReader reader(text);
  for (RegLine line; reader.Next(line);) {
    if (line.kind != RegLine::Kind::kValue || !line.in_key)
      continue;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (NameIs(line, names[i]))
        data[i] = line.data;
    }
  }
  std::vector<std::optional<StoredValue>> found(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (data[i])
      found[i] = ParseData(*data[i]);
  }
  return found;
}

SettingsChange WithSettings(std::string_view text, std::span<const NamedValue> values) {
  SettingsChange change;
  std::vector<NameGroup> groups;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!Settable(values[i])) {
      change.all_taken = false;
      continue;
    }
    const auto same = std::find_if(groups.begin(), groups.end(), [&](const NameGroup& group) {
      return EqualsNoCase(values[group.first].name, values[i].name);
    });
    if (same == groups.end()) {
      groups.push_back(NameGroup{i, i, std::nullopt});
    } else {
      same->last = i;
    }
  }

  // A new value goes after the last non-blank line of the key's last section.
  bool has_key = false;
  std::size_t insert_at = 0;
  std::string_view insert_end;  // the end of the line new values follow
  bool in_last_key = false;
  RegLineReader reader(text);
  for (RegLine line; reader.Next(line);) {
    if (line.kind == RegLine::Kind::kSection)
      in_last_key = line.in_key;
    if (line.kind == RegLine::Kind::kSection && line.in_key)
      has_key = true;
    if (in_last_key && !IsBlankLine(line)) {
      insert_at = OffsetIn(text, line.end) + line.end.size();
      insert_end = line.end;
    }
    if (line.kind != RegLine::Kind::kValue || !line.in_key)
      continue;
    for (NameGroup& group : groups) {
      if (NameIs(line, values[group.first].name))
        group.line = line.raw;
    }
  }
  if (!has_key) {
    change.text.assign(text);
    change.all_taken = change.all_taken && groups.empty();
    return change;
  }

  struct Splice {
    std::size_t at;
    std::size_t removed;
    std::string put;
  };
  // New lines end as the line they follow does: in a file of mixed line ends, the file's
  // first end may be a lone CR, which would join with an LF after it into one line end.
  const std::string_view new_end = insert_end.empty() ? LineEndOf(text) : insert_end;
  std::vector<Splice> splices;
  std::string added;
  for (const NameGroup& group : groups) {
    const NamedValue& named = values[group.last];
    std::string rendered = RenderValue(named.name, named.value);
    if (group.line) {
      splices.push_back(
          Splice{OffsetIn(text, *group.line), group.line->size(), std::move(rendered)});
    } else {
      added += rendered;
      added += new_end;
    }
  }
  if (!added.empty()) {
    if (insert_end.empty())
      added.insert(0, new_end);
    splices.push_back(Splice{insert_at, 0, std::move(added)});
  }
  std::sort(splices.begin(), splices.end(),
            [](const Splice& a, const Splice& b) { return a.at < b.at; });

  std::size_t grown = 0;
  for (const Splice& splice : splices)
    grown += splice.put.size();
  change.text.reserve(text.size() + grown);
  std::size_t copied = 0;
  for (const Splice& splice : splices) {
    change.text.append(text.substr(copied, splice.at - copied));
    change.text.append(splice.put);
    copied = splice.at + splice.removed;
  }
  change.text.append(text.substr(copied));
  return change;
}

}  // namespace orvalin::posix
