// The ephemeris file mapped read-only: its bytes, each refusal with its reason, and no
// other program can change the file while it is mapped.
#include "platform/win32/mapped_file_win32.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.h"

namespace orvalin::win32 {
namespace {

TEST(FileMapperWin32Test, MapsTheBytesAndKeepsWritersOut) {
  const testing::TempFolder folder;
  { std::ofstream("JPLEPH", std::ios::binary) << "DE405 bytes"; }
  FileMapperWin32 mapper;
  MapError error = MapError::kOther;
  const auto file = mapper.Map("JPLEPH", error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, MapError::kNone);
  const auto bytes = file->Bytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "DE405 bytes");

  const HANDLE writer = CreateFileW(L"JPLEPH", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "a writer would change what the reader sees";
  if (writer != INVALID_HANDLE_VALUE)
    CloseHandle(writer);
}

TEST(FileMapperWin32Test, SaysWhyAFileCannotBeMapped) {
  const testing::TempFolder folder;
  { std::ofstream("empty"); }
  std::filesystem::create_directory("folder");
  struct Case {
    const char* name;
    const char* path;
    MapError want;
  };
  const Case cases[] = {
      {"missing", "nothing-here", MapError::kNotFound},
      {"missing folder", "nowhere\\JPLEPH", MapError::kNotFound},
      {"empty", "empty", MapError::kEmpty},
      {"a folder", "folder", MapError::kNotAFile},
      {"a device", "NUL", MapError::kNotAFile},
  };
  FileMapperWin32 mapper;
  for (const Case& c : cases) {
    MapError error = MapError::kNone;
    EXPECT_EQ(mapper.Map(c.path, error), nullptr) << c.name;
    EXPECT_EQ(error, c.want) << c.name;
  }
}

}  // namespace
}  // namespace orvalin::win32
