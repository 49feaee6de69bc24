#include "platform/posix/settings_file_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/posix/regedit_file.h"
#include "platform/posix/regedit_utf16.h"

namespace orvalin::posix {
namespace {

constexpr const char* kFolderName = "Q7zrv_Orvalin";
constexpr const char* kFileName = "settings.reg";
constexpr const char* kLockName = "settings.reg.lock";
constexpr const char* kNewSuffix = ".new";
// No real key comes near this; a bigger file is not ours to rewrite.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
// As many links as the kernel follows in one path before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&&) = delete;
  ~Fd() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

enum class Load { kOk, kAbsent, kFailed };

std::string ErrnoText() {
  return std::error_code(errno, std::generic_category()).message();
}

// The whole file and its permission bits. Anything but a regular file is unreadable.
// kFailed says why in `problem`.
Load LoadFile(const std::filesystem::path& file, std::string& bytes, mode_t& mode,
              std::string& problem) {
  // Non-blocking so that a FIFO put in its place cannot hang the open.
  const Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid() && errno == ENOENT)
    return Load::kAbsent;
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
    problem = file.string() + " cannot be opened: " + ErrnoText();
    return Load::kFailed;
  }
  if (!S_ISREG(info.st_mode)) {
    problem = file.string() + " is not a regular file";
    return Load::kFailed;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
    problem = file.string() + " is larger than 16 MiB";
    return Load::kFailed;
  }
  // Sized once; the loop still stops at the limit if the file grows meanwhile.
  bytes.assign(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size())
      bytes.resize(std::min(bytes.size() * 2, kMaxFileBytes + 1));
    const ssize_t got = ::read(fd.get(), bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      problem = file.string() + " cannot be read: " + ErrnoText();
      return Load::kFailed;
    }
    if (got == 0)
      break;
    have += static_cast<std::size_t>(got);
    if (have > kMaxFileBytes) {
      problem = file.string() + " is larger than 16 MiB";
      return Load::kFailed;
    }
  }
  bytes.resize(have);
  mode = info.st_mode & 07777;
  return Load::kOk;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// Makes the rename itself durable. The new file is in place whatever this reports, so a
// folder that cannot be synced does not turn the write into a failure.
void SyncFolder(const std::filesystem::path& folder) {
  const Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid())
    (void)::fsync(fd.get());
}

// The file a chain of symbolic links at `file` ends in (`file` itself when it is none),
// whether or not that file exists yet.
std::filesystem::path FinalTarget(std::filesystem::path file) {
  for (int links = 0; links < kMaxLinks; ++links) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(file, error);
    if (error)
      return file;
    // Not normalised: ".." after a linked folder is the kernel's to resolve.
    file = file.parent_path() / target;
  }
  return file;
}

// Writes `bytes` beside `file` and renames it over `file`. A new file is private (0600);
// an existing one keeps its permission bits.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes,
                 std::optional<mode_t> keep_mode) {
  std::filesystem::path fresh = file;
  fresh += kNewSuffix;
  // The writers' lock is held, so the fixed name is ours: whatever a killed writer (or
  // anyone) left there goes, and the file is made afresh, so that it is a regular file
  // and no FIFO of that name can hang the open.
  ::unlink(fresh.c_str());
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return false;
  bool ok =
      (!keep_mode || ::fchmod(fd, *keep_mode) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(fresh.c_str(), file.c_str()) != 0) {
    ::unlink(fresh.c_str());
    return false;
  }
  SyncFolder(file.parent_path());
  return true;
}

// The writers' lock, released when the descriptor closes. Every call opens its own
// descriptor, so flock keeps threads of one process apart as well as processes.
Fd LockWriters(const std::filesystem::path& folder) {
  const std::filesystem::path lock = folder / kLockName;
  Fd fd(::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (!fd.valid())
    return fd;
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR)
      return Fd(-1);
  }
  return fd;
}

// The file's text: its bytes, or their UTF-8 form for a UTF-16 export.
struct DecodedText {
  std::optional<Utf16Text> converted;
  std::string_view Of(const std::string& bytes) const {
    return converted ? std::string_view(converted->text) : std::string_view(bytes);
  }
  // A file that cannot be read whole is neither read nor rewritten: a rewrite would lose
  // what could not be read, and a value beside it may be damaged the same way.
  bool Whole(const std::filesystem::path& file, std::string& problem) const {
    if (!converted || converted->whole)
      return true;
    problem = file.string() + " holds UTF-16 that is no text (an unpaired surrogate)";
    return false;
  }
};

// Reads the file, applies `change` and puts the result in place, all under the writers'
// lock. `change(text, after)` writes the new text to `after` and gives false when it
// dropped any part of the write. The file is rewritten when the new text differs from
// its bytes; a converted UTF-16 file always does. With `create`, an absent folder or file
// is made; without it, an absent file drops the write. A file that cannot be read says
// why in `problem`.
template <typename Change>
bool Update(const std::filesystem::path& folder, bool create, std::string& problem, Change change) {
  if (folder.empty())
    return false;
  if (create) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
      return false;
  }
  const Fd lock = LockWriters(folder);
  if (!lock.valid())
    return false;

  const std::filesystem::path file = folder / kFileName;
  std::string before;
  mode_t mode = 0;
  std::optional<mode_t> keep_mode;
  switch (LoadFile(file, before, mode, problem)) {
    case Load::kFailed:
      return false;
    case Load::kAbsent:
      if (!create)
        return false;
      break;
    case Load::kOk:
      // A write-protected file stands for a store without write rights.
      if (::access(file.c_str(), W_OK) != 0)
        return false;
      keep_mode = mode;
      break;
  }

  const DecodedText text{TextFromUtf16(before)};
  if (!text.Whole(file, problem))
    return false;
  std::string after;
  const bool taken = change(text.Of(before), after);
  if (keep_mode && after == before)
    return taken;
  return ReplaceFile(FinalTarget(file), after, keep_mode) && taken;
}

std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::filesystem::path SettingsFolder() {
  // A relative XDG_CONFIG_HOME is to be ignored, as the XDG base directory rules say.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/')
    return std::filesystem::path(config) / kFolderName;
  const std::filesystem::path home = HomeFolder();
  if (home.empty())
    return {};
  return home / ".config" / kFolderName;
}

SettingsFileStore::SettingsFileStore() : folder_(SettingsFolder()) {}

SettingsFileStore::SettingsFileStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path SettingsFileStore::FilePath() const {
  if (folder_.empty())
    return {};
  return folder_ / kFileName;
}

bool SettingsFileStore::EnsureKey() {
  std::string problem;
  const bool done = Update(folder_, true, problem, [](std::string_view text, std::string& after) {
    after = HasSettingsKey(text) ? std::string(text) : WithSettingsKey(text);
    return true;
  });
  TellOnce(problem);
  return done;
}

std::optional<StoredValue> SettingsFileStore::Read(std::string_view name) {
  return ReadValues(std::span(&name, 1)).front();
}

std::vector<std::optional<StoredValue>> SettingsFileStore::ReadValues(
    std::span<const std::string_view> names) {
  std::string bytes;
  mode_t mode = 0;
  std::string problem;
  if (folder_.empty() || LoadFile(FilePath(), bytes, mode, problem) != Load::kOk) {
    TellOnce(problem);
    return std::vector<std::optional<StoredValue>>(names.size());
  }
  const DecodedText text{TextFromUtf16(bytes)};
  if (!text.Whole(FilePath(), problem)) {
    TellOnce(problem);
    return std::vector<std::optional<StoredValue>>(names.size());
  }
  return FindSettings(text.Of(bytes), names);
}

bool SettingsFileStore::WriteText(std::string_view name, std::string_view text) {
  const NamedValue value{name, StoredValue{ValueType::kSz, std::string(text), 0}};
  return WriteValues(std::span(&value, 1));
}

bool SettingsFileStore::WriteDword(std::string_view name, std::uint32_t value) {
  const NamedValue named{name, StoredValue{ValueType::kDword, {}, value}};
  return WriteValues(std::span(&named, 1));
}

bool SettingsFileStore::WriteValues(std::span<const NamedValue> values) {
  std::string problem;
  const bool done = Update(folder_, false, problem, [&](std::string_view text, std::string& after) {
    SettingsChange change = WithSettings(text, values);
    after = std::move(change.text);
    return change.all_taken;
  });
  TellOnce(problem);
  return done;
}

void SettingsFileStore::TellOnce(const std::string& problem) {
  if (!problem.empty() && !told_.exchange(true)) {
    std::fprintf(stderr,
                 "orvalin: the settings file %s; it is left as it is, the defaults apply and "
                 "no setting is saved\n",
                 problem.c_str());
  }
}

}  // namespace orvalin::posix
