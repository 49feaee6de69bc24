// The trace file is held exclusively: a second holder (a second copy of the program) gets
// neither the file nor the chance to empty it.
#include "platform/win32/trace_file_win32.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "temp_folder.h"

namespace orvalin::win32 {
namespace {

std::string Contents(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TraceFileWin32Test, EmptiesHoldsAndAppends) {
  const testing::TempFolder folder;
  { std::ofstream("TraceFile.txt") << "last run\n"; }
  TraceFileWin32 first;
  ASSERT_TRUE(first.Open("TraceFile.txt")) << first.Refusal();
  EXPECT_EQ(Contents("TraceFile.txt"), "") << "emptied once held";
  EXPECT_TRUE(first.Append("12:00:00.000 > KS;\n"));

  TraceFileWin32 second;
  EXPECT_FALSE(second.Open("TraceFile.txt"));
  EXPECT_EQ(second.Refusal(), "is held by another program");
  EXPECT_FALSE(second.Append("lost\n"));
  EXPECT_EQ(Contents("TraceFile.txt"), "12:00:00.000 > KS;\n") << "readable while held";

  first.Close();
  EXPECT_TRUE(second.Open("TraceFile.txt")) << "free once let go";
}

TEST(TraceFileWin32Test, RefusesWhatIsNotOneRegularFile) {
  const testing::TempFolder folder;
  std::filesystem::create_directory("TraceFile.txt");
  TraceFileWin32 trace;
  EXPECT_FALSE(trace.Open("TraceFile.txt"));
  EXPECT_FALSE(trace.IsOpen());
  std::filesystem::remove("TraceFile.txt");

  { std::ofstream("TraceFile.txt", std::ios::binary) << "keep me\n"; }
  ASSERT_TRUE(CreateHardLinkW(L"OtherName.txt", L"TraceFile.txt", nullptr));
  EXPECT_FALSE(trace.Open("TraceFile.txt"));
  EXPECT_EQ(trace.Refusal(), "has other names (hard links)");
  EXPECT_EQ(Contents("TraceFile.txt"), "keep me\n");
}

}  // namespace
}  // namespace orvalin::win32
