#include "platform/posix/file_system_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "audio/temp_dir.h"

namespace orvalin::posix {
namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh working directory.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  PosixFileSystemTest() : previous_(fs::current_path()) { fs::current_path(dir_.path()); }
  ~PosixFileSystemTest() override { fs::current_path(previous_); }

  static void Write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }

  testing::TempDir dir_;
  fs::path previous_;
  posix::FileSystemPosix files_;
};

TEST_F(PosixFileSystemTest, ReadsAWholeFileByRelativeName) {
  const std::string text("RIFF\0\x01\x02 data", 13);
  Write("CQ.wav", text);
  std::vector<std::uint8_t> bytes{9, 9};
  EXPECT_EQ(files_.ReadAll("CQ.wav", bytes), FileError::kNone);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);

  Write("empty.wav", "");
  EXPECT_EQ(files_.ReadAll("empty.wav", bytes), FileError::kNone);
  EXPECT_TRUE(bytes.empty());
}

// A shared lock is another reader; an exclusive one is a program rewriting the file.
TEST_F(PosixFileSystemTest, ALockedFileIsASharingViolation) {
  Write("CQ.wav", "data");
  const int other = ::open("CQ.wav", O_RDONLY);
  ASSERT_GE(other, 0);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(::flock(other, LOCK_SH), 0);
  EXPECT_EQ(files_.ReadAll("CQ.wav", bytes), FileError::kNone);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  EXPECT_EQ(files_.ReadAll("CQ.wav", bytes), FileError::kSharingViolation);
  EXPECT_TRUE(bytes.empty());
  ::close(other);
  EXPECT_EQ(files_.ReadAll("CQ.wav", bytes), FileError::kNone);
}

TEST_F(PosixFileSystemTest, RefusalsNameTheirCause) {
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string file;
    FileError error;
  };
  const Case cases[] = {
      {"Missing", [] {}, "CQ.wav", FileError::kNotFound},
      {"EmptyName", [] {}, "", FileError::kNotFound},
      {"MissingFolder", [] {}, "no/CQ.wav", FileError::kNotFound},
      {"FileAsFolder", [] { Write("plain", "x"); }, "plain/CQ.wav", FileError::kNotFound},
      {"Directory", [] { fs::create_directory("dir.wav"); }, "dir.wav", FileError::kOther},
      // Opening a FIFO must not wait for a writer.
      {"Fifo", [] { ASSERT_EQ(::mkfifo("fifo.wav", 0600), 0); }, "fifo.wav", FileError::kOther},
      {"OverTheCap",
       [] {
         Write("big.wav", "");
         fs::resize_file("big.wav", kMaxReadAllBytes + 1);  // sparse: costs no disk
       },
       "big.wav", FileError::kTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    std::vector<std::uint8_t> bytes{1};
    EXPECT_EQ(files_.ReadAll(c.file, bytes), c.error);
    EXPECT_TRUE(bytes.empty());
  }
}

TEST_F(PosixFileSystemTest, AFileWithoutReadPermissionIsDenied) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root reads every file";
  Write("CQ.wav", "data");
  fs::permissions("CQ.wav", fs::perms::none);
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(files_.ReadAll("CQ.wav", bytes), FileError::kAccessDenied);
}

TEST_F(PosixFileSystemTest, ListsRegularWavFilesOnly) {
  Write("CQ.wav", "x");
  Write("b.wav", "x");
  Write("upper.WAV", "x");
  Write(".hidden.wav", "x");
  Write("notes.txt", "x");
  Write("cq.wav.bak", "x");
  fs::create_directory("folder.wav");
  fs::create_symlink("CQ.wav", "link.wav");
  fs::create_symlink("gone", "dangling.wav");
  ASSERT_EQ(::mkfifo("fifo.wav", 0600), 0);

  auto names = files_.ListWavFiles();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CQ.wav", "b.wav", "link.wav"}));
}

TEST_F(PosixFileSystemTest, AnEmptyFolderListsNothing) {
  EXPECT_TRUE(files_.ListWavFiles().empty());
}

}  // namespace
}  // namespace orvalin::posix
