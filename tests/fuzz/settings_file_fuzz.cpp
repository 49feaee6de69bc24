// The settings file reader: any bytes parse, render back unchanged, and take a write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/posix/regedit_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvalin;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RegFile file = ParseRegFile(bytes);
  // Whatever is not understood is still kept byte for byte.
  if (RenderRegFile(file) != bytes)
    std::abort();
  (void)FindSetting(file, "Com");

  if (!HasSettingsKey(file))
    AddSettingsKey(file);
  const std::string text = "C:\\wav\\\"cq\".wav";
  if (!SetSetting(file, "Com", StoredValue{ValueType::kDword, {}, 7}) ||
      !SetSetting(file, "FileName", StoredValue{ValueType::kSz, text, 0})) {
    std::abort();
  }
  const RegFile again = ParseRegFile(RenderRegFile(file));
  const auto com = FindSetting(again, "COM");
  const auto name = FindSetting(again, "filename");
  if (!com || com->type != ValueType::kDword || com->dword != 7)
    std::abort();
  if (!name || name->type != ValueType::kSz || name->text != text)
    std::abort();
  return 0;
}
