#include "platform/posix/flock_trace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "audio/temp_dir.h"

namespace orvalin::posix {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

void Write(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

class FlockTraceFileTest : public ::testing::Test {
 protected:
  fs::path Trace() const { return dir_.path() / "TraceFile.txt"; }
  fs::path Other() const { return dir_.path() / "precious.txt"; }

  testing::TempDir dir_;
  posix::FlockTraceFile trace_;
};

TEST_F(FlockTraceFileTest, TakesAndEmptiesARegularFile) {
  Write(Trace(), "last run's trace\n");
  ASSERT_TRUE(trace_.Open(Trace().string()));
  EXPECT_EQ(trace_.Refusal(), "");
  EXPECT_EQ(Slurp(Trace()), "");
  EXPECT_TRUE(trace_.Append("line\n"));
  EXPECT_EQ(Slurp(Trace()), "line\n");
}

// Taking the file empties it, so only a regular file of that one name is taken; anything
// else under the name is refused at once and left as it was, and so is what it leads to.
TEST_F(FlockTraceFileTest, RefusesWhatIsNotARegularFileOfOneName) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& trace, const fs::path& other)> make;
    const char* refusal;
  };
  const Case cases[] = {
      {"symbolic link",
       [](const fs::path& trace, const fs::path& other) {
         Write(other, "keep me\n");
         fs::create_symlink(other, trace);
       },
       "is a symbolic link"},
      {"dangling symbolic link",
       [](const fs::path& trace, const fs::path& other) { fs::create_symlink(other, trace); },
       "is a symbolic link"},
      {"hard link",
       [](const fs::path& trace, const fs::path& other) {
         Write(other, "keep me\n");
         fs::create_hard_link(other, trace);
       },
       "has other names (hard links)"},
      // A FIFO must not hold up the start waiting for a reader.
      {"FIFO", [](const fs::path& trace, const fs::path&) { ::mkfifo(trace.c_str(), 0600); },
       "is not a regular file"},
      {"directory", [](const fs::path& trace, const fs::path&) { fs::create_directory(trace); },
       "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Trace());
    fs::remove_all(Other());
    c.make(Trace(), Other());
    const auto type = fs::symlink_status(Trace()).type();
    const bool other_existed = fs::exists(Other());

    EXPECT_FALSE(trace_.Open(Trace().string()));
    EXPECT_FALSE(trace_.IsOpen());
    EXPECT_EQ(trace_.Refusal(), c.refusal);
    EXPECT_EQ(fs::symlink_status(Trace()).type(), type);
    EXPECT_EQ(fs::exists(Other()), other_existed);
    if (other_existed) {
      EXPECT_EQ(Slurp(Other()), "keep me\n");
    }
  }
}

}  // namespace
}  // namespace orvalin::posix
