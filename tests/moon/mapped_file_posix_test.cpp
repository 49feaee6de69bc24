#include "platform/posix/mapped_file_posix.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace orvalin {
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
  std::filesystem::path dir_;
  PosixFileMapper mapper_;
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
      {Write("empty", ""), MapError::kEmpty},
  };
  for (const Case& c : cases) {
    MapError error = MapError::kNone;
    EXPECT_EQ(mapper_.Map(c.path, error), nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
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
}  // namespace orvalin
