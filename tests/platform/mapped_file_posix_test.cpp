#include "platform/posix/mapped_file_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace orvalin::posix {
namespace {

class PosixFileMapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("orvalin_map_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const char* name, const std::string& content) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  std::string Fifo(const char* name) {
    const auto path = dir_ / name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path.string();
  }
  // Sparse: takes no room on the disk.
  std::string Sized(const char* name, std::uintmax_t size) {
    const std::string path = Write(name, "");
    std::filesystem::resize_file(path, size);
    return path;
  }
  std::filesystem::path dir_;
  posix::FileMapperPosix mapper_;
};

TEST_F(PosixFileMapperTest, MapsTheWholeFile) {
  const std::string content("DE\0\x01\xff tail", 10);
  MapError error = MapError::kOther;
  const auto file = mapper_.Map(Write("data", content), error);
  ASSERT_TRUE(file);
  EXPECT_EQ(error, MapError::kNone);
  const auto bytes = file->Bytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
}

TEST_F(PosixFileMapperTest, SaysWhyAFileCannotBeMapped) {
  struct Case {
    std::string path;
    MapError error;
  };
  const Case cases[] = {
      {(dir_ / "absent").string(), MapError::kNotFound},
      {(dir_ / "absent" / "deeper").string(), MapError::kNotFound},
      {dir_.string(), MapError::kNotAFile},
      // Opening a FIFO must not wait for a writer.
      {Fifo("fifo"), MapError::kNotAFile},
      {"/dev/null", MapError::kNotAFile},
      {Write("empty", ""), MapError::kEmpty},
      {Sized("huge", kMaxMappedBytes + 1), MapError::kTooLarge},
  };
  for (const Case& c : cases) {
    MapError error = MapError::kNone;
    EXPECT_EQ(mapper_.Map(c.path, error), nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

// What another program may do to the file while it is held: none of it reaches the bytes
// already read (a file mapping would fault with SIGBUS on the pages cut away).
TEST_F(PosixFileMapperTest, BytesStayAsReadWhateverHappensToTheFile) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> change;
  };
  const Case cases[] = {
      {"truncated to nothing",
       [](const std::string& path) { std::filesystem::resize_file(path, 0); }},
      {"cut to one page",
       [](const std::string& path) { std::filesystem::resize_file(path, 4096); }},
      {"shorter file copied over it",
       [](const std::string& path) { std::ofstream(path, std::ios::binary) << "short"; }},
      {"rewritten in place",
       [](const std::string& path) {
         const int fd = ::open(path.c_str(), O_WRONLY);
         const std::string other(3 * 4096, 'x');
         EXPECT_EQ(::pwrite(fd, other.data(), other.size(), 0), 3 * 4096);
         ::close(fd);
       }},
      {"removed", [](const std::string& path) { std::filesystem::remove(path); }},
  };
  std::string content(3 * 4096, '\0');
  for (std::size_t i = 0; i < content.size(); ++i)
    content[i] = static_cast<char>(i * 7 + 1);
  for (const Case& c : cases) {
    const std::string path = Write("held", content);
    MapError error = MapError::kOther;
    const auto file = mapper_.Map(path, error);
    ASSERT_TRUE(file) << c.name;
    c.change(path);
    const auto bytes = file->Bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content) << c.name;
  }
}

TEST_F(PosixFileMapperTest, UnreadableFileIsAccessDenied) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root reads any file";
  const std::string path = Write("locked", "x");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  MapError error = MapError::kNone;
  EXPECT_EQ(mapper_.Map(path, error), nullptr);
  EXPECT_EQ(error, MapError::kAccessDenied);
}

}  // namespace
}  // namespace orvalin::posix
