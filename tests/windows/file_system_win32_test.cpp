// The WAV list keeps the interface's rules on a file system that ignores case.
#include "platform/win32/file_system_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "temp_folder.h"

namespace orvalin::win32 {
namespace {

TEST(FileSystemWin32Test, ListsPlainWavFilesOnly) {
  const testing::TempFolder folder;
  for (const wchar_t* name :
       {L"cq.wav", L"CQ2.WAV", L"notes.txt", L"hidden.wav", L"long name \u00e9.wav"})
    std::ofstream(std::filesystem::path(name)) << "x";
  SetFileAttributesW(L"hidden.wav", FILE_ATTRIBUTE_HIDDEN);
  std::filesystem::create_directory("folder.wav");
  FileSystemWin32 files;
  std::vector<std::string> names = files.ListWavFiles();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"cq.wav", "long name é.wav"}));
}

TEST(FileSystemWin32Test, ReadsWholeFilesAndSaysWhyNot) {
  const testing::TempFolder folder;
  { std::ofstream("cq.wav", std::ios::binary) << std::string("RIFF\0\0", 6); }
  FileSystemWin32 files;
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(files.ReadAll("cq.wav", bytes), FileError::kNone);
  EXPECT_EQ(bytes.size(), 6u);
  EXPECT_EQ(files.ReadAll("missing.wav", bytes), FileError::kNotFound);
  EXPECT_TRUE(bytes.empty());
  std::filesystem::create_directory("dir.wav");
  EXPECT_NE(files.ReadAll("dir.wav", bytes), FileError::kNone);
}

}  // namespace
}  // namespace orvalin::win32
