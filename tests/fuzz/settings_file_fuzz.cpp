// The settings file reader: any bytes are read, UTF-16 exports through their UTF-8 text;
// the lines cover the text whole, a change that sets nothing keeps every byte, and a
// batch of writes gives what the same writes one by one give. ASCII text written as
// UTF-16 in either order, with or without a mark, reads back as that text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/posix/regedit_file.h"
#include "platform/posix/regedit_utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvalin;
  using namespace orvalin::posix;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<Utf16Text> converted = TextFromUtf16(bytes);
  const std::string_view text = converted ? std::string_view(converted->text) : bytes;

  const bool ascii = !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](char c) {
    return c > 0 && static_cast<unsigned char>(c) < 0x80;
  });
  if (ascii && !bytes.starts_with("Windows Registry Editor Version 5.00")) {
    for (const bool big : {false, true}) {
      for (const bool mark : {false, true}) {
        std::string wide = mark ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (const char c : bytes) {
          wide.push_back(big ? '\0' : c);
          wide.push_back(big ? c : '\0');
        }
        wide.push_back('\x0A');  // a lone last byte, ignored
        const std::optional<Utf16Text> back = TextFromUtf16(wide);
        if (!back || !back->whole || back->text != bytes)
          std::abort();
      }
    }
  }

  std::string joined;
  RegLineReader reader(text);
  for (RegLine line; reader.Next(line);) {
    joined.append(line.raw);
    joined.append(line.end);
    if (line.kind == RegLine::Kind::kValue)
      (void)ValueOf(line);
  }
  if (joined != text)
    std::abort();
  if (WithSettings(text, {}).text != text)
    std::abort();

  const std::string keyed = HasSettingsKey(text) ? std::string(text) : WithSettingsKey(text);
  if (!HasSettingsKey(keyed))
    std::abort();
  const std::string file_name = "C:\\wav\\\"cq\".wav";
  const NamedValue values[] = {
      {"Com", StoredValue{ValueType::kDword, {}, 7}},
      {"FileName", StoredValue{ValueType::kSz, file_name, 0}},
  };
  const SettingsChange batch = WithSettings(keyed, values);
  const SettingsChange first = WithSettings(keyed, std::span(values, 1));
  const SettingsChange second = WithSettings(first.text, std::span(values + 1, 1));
  if (!batch.all_taken || batch.text != second.text)
    std::abort();

  const std::string_view names[] = {"COM", "filename"};
  const auto found = FindSettings(batch.text, names);
  if (!found[0] || found[0]->type != ValueType::kDword || found[0]->dword != 7)
    std::abort();
  if (!found[1] || found[1]->type != ValueType::kSz || found[1]->text != file_name)
    std::abort();
  return 0;
}
