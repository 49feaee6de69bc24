// Writers in several threads and processes, and a writer killed mid-write: no value is
// lost and the file always parses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/posix/regedit_file.h"
#include "platform/posix/settings_file_store.h"
#include "temp_config_home.h"

namespace orvalin::posix {
namespace {

using testing::TempConfigHome;

constexpr int kWritesPerWriter = 200;
constexpr int kNamesPerWriter = 8;

std::string NameOf(int writer, int slot) {
  return "Writer" + std::to_string(writer) + "Slot" + std::to_string(slot);
}

// Every writer cycles through its own names; the last value of each name is known.
bool WriteMany(posix::SettingsFileStore& store, int writer) {
  bool all = true;
  for (int i = 0; i < kWritesPerWriter; ++i) {
    const std::string name = NameOf(writer, i % kNamesPerWriter);
    all = (i % 2 == 0 ? store.WriteDword(name, static_cast<std::uint32_t>(i))
                      : store.WriteText(name, std::to_string(i))) &&
          all;
  }
  return all;
}

// True when every line is the header, a blank, the key or a value of a known type.
bool Understood(std::string_view text) {
  RegLineReader reader(text);
  for (RegLine line; reader.Next(line);) {
    const bool plain =
        line.kind == RegLine::Kind::kOther && (line.raw.empty() || line.raw == "REGEDIT4");
    const bool key = line.kind == RegLine::Kind::kSection && line.in_key;
    const bool value = line.kind == RegLine::Kind::kValue && line.in_key &&
                       ValueOf(line).type != ValueType::kOther;
    if (!plain && !key && !value)
      return false;
  }
  return true;
}

std::optional<StoredValue> Find(std::string_view text, std::string_view name) {
  return FindSettings(text, std::span(&name, 1)).front();
}

pid_t ForkWriter(const std::filesystem::path& folder, int writer, int start_pipe) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    char go = 0;
    if (::read(start_pipe, &go, 1) != 1)
      ::_exit(2);
    posix::SettingsFileStore store(folder);
    ::_exit(WriteMany(store, writer) ? 0 : 1);
  }
  return pid;
}

class ConcurrentWriters : public TempConfigHome {};

TEST_F(ConcurrentWriters, LoseNoValue) {
  posix::SettingsFileStore store;
  ASSERT_TRUE(store.EnsureKey());

  // Processes are forked before any thread exists and wait for one start signal.
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  const std::vector<pid_t> children = {ForkWriter(Folder(), 0, start[0]),
                                       ForkWriter(Folder(), 1, start[0])};
  for (const pid_t child : children)
    ASSERT_GT(child, 0);
  std::vector<char> threads_ok(2, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      posix::SettingsFileStore own(Folder());
      threads_ok[t] = WriteMany(own, 2 + t);
    });
  }
  ASSERT_EQ(::write(start[1], "gg", 2), 2);
  for (std::thread& thread : threads)
    thread.join();
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ::close(start[0]);
  ::close(start[1]);
  EXPECT_TRUE(threads_ok[0] && threads_ok[1]);

  EXPECT_TRUE(Understood(FileText()));
  for (int writer = 0; writer < 4; ++writer) {
    for (int slot = 0; slot < kNamesPerWriter; ++slot) {
      SCOPED_TRACE(NameOf(writer, slot));
      const int last = kWritesPerWriter - kNamesPerWriter + slot;
      const auto value = store.Read(NameOf(writer, slot));
      ASSERT_TRUE(value);
      if (last % 2 == 0) {
        EXPECT_EQ(value->dword, static_cast<std::uint32_t>(last));
      } else {
        EXPECT_EQ(value->text, std::to_string(last));
      }
    }
  }
}

// Kills and reaps a child on every way out of the test, so none outlives a failure.
class ChildGuard {
 public:
  explicit ChildGuard(pid_t pid) : pid_(pid) {}
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;
  ~ChildGuard() { KillAndReap(); }
  void KillAndReap() {
    if (pid_ <= 0)
      return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_;
};

class KilledWriter : public TempConfigHome {};

TEST_F(KilledWriter, LeavesAFileThatParses) {
  posix::SettingsFileStore store;
  ASSERT_TRUE(store.EnsureKey());
  ASSERT_TRUE(store.WriteDword("Com", 3));
  ASSERT_TRUE(store.WriteText("Latitudine", "45.462500"));

  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      posix::SettingsFileStore own(Folder());
      for (std::uint32_t i = 0; ::getppid() == parent; ++i) {
        // The text's length changes with every write, so a torn file would show.
        own.WriteText("Note", std::string(i % 300, 'n'));
        own.WriteDword("Counter", i);
      }
      ::_exit(0);
    }
    ChildGuard guard(child);
    // Every snapshot a reader sees while the child writes is whole.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::uint32_t seen = 0;
    for (int reads = 0; (reads < 500 || seen < 20) && std::chrono::steady_clock::now() < give_up;
         ++reads) {
      const std::string file = FileText();
      ASSERT_TRUE(Understood(file));
      ASSERT_TRUE(Find(file, "Com"));
      if (const auto counter = Find(file, "Counter"))
        seen = counter->dword;
    }
    guard.KillAndReap();

    const std::string file = FileText();
    EXPECT_TRUE(Understood(file));
    EXPECT_EQ(Find(file, "Com")->dword, 3u);
    EXPECT_EQ(Find(file, "Latitudine")->text, "45.462500");
    EXPECT_TRUE(Find(file, "Counter"));
    // The lock died with the child and a half-written new file does not get in the way.
    ASSERT_TRUE(store.WriteDword("Com", 3));
  }
}

}  // namespace
}  // namespace orvalin::posix
