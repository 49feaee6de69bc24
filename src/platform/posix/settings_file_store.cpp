#include "platform/posix/settings_file_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/posix/regedit_file.h"

namespace orvalin {
namespace {

constexpr const char* kFolderName = "Q7zrv_Orvalin";
constexpr const char* kFileName = "settings.reg";
constexpr const char* kLockName = "settings.reg.lock";
constexpr const char* kNewName = "settings.reg.new";
// No real key comes near this; a bigger file is not ours to rewrite.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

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

// The whole file and its permission bits. Anything but a regular file is unreadable.
Load LoadFile(const std::filesystem::path& file, std::string& bytes, mode_t& mode) {
  // Non-blocking so that a FIFO put in its place cannot hang the open.
  const Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid())
    return errno == ENOENT ? Load::kAbsent : Load::kFailed;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
    return Load::kFailed;
  bytes.clear();
  char chunk[16384];
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return Load::kFailed;
    if (got == 0)
      break;
    if (bytes.size() + static_cast<std::size_t>(got) > kMaxFileBytes)
      return Load::kFailed;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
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

// Writes `bytes` beside `file` and renames it over `file`. A new file is private (0600);
// an existing one keeps its permission bits.
bool ReplaceFile(const std::filesystem::path& folder, const std::filesystem::path& file,
                 std::string_view bytes, std::optional<mode_t> keep_mode) {
  const std::filesystem::path fresh = folder / kNewName;
  // The writers' lock is held, so the fixed name is ours; one left by a killed writer is
  // simply truncated.
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return false;
  bool ok =
      (!keep_mode || ::fchmod(fd, *keep_mode) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(fresh.c_str(), file.c_str()) != 0) {
    ::unlink(fresh.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

// The writers' lock, released when the descriptor closes. Every call opens its own
// descriptor, so flock keeps threads of one process apart as well as processes.
Fd LockWriters(const std::filesystem::path& folder) {
  const std::filesystem::path lock = folder / kLockName;
  Fd fd(::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.valid())
    return fd;
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR)
      return Fd(-1);
  }
  return fd;
}

// Reads the file, applies `change` and puts the result in place, all under the writers'
// lock. `change` gives false to drop the write. With `create`, an absent folder or file
// is made; without it, an absent file drops the write.
template <typename Change>
bool Update(const std::filesystem::path& folder, bool create, Change change) {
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
  switch (LoadFile(file, before, mode)) {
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

  RegFile reg = ParseRegFile(before);
  if (!change(reg))
    return false;
  const std::string after = RenderRegFile(reg);
  if (keep_mode && after == before)
    return true;
  return ReplaceFile(folder, file, after, keep_mode);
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
  return Update(folder_, true, [](RegFile& reg) {
    if (!HasSettingsKey(reg))
      AddSettingsKey(reg);
    return true;
  });
}

std::optional<StoredValue> SettingsFileStore::Read(std::string_view name) {
  if (folder_.empty())
    return std::nullopt;
  std::string bytes;
  mode_t mode = 0;
  if (LoadFile(FilePath(), bytes, mode) != Load::kOk)
    return std::nullopt;
  return FindSetting(ParseRegFile(bytes), name);
}

bool SettingsFileStore::WriteText(std::string_view name, std::string_view text) {
  return Write(name, StoredValue{ValueType::kSz, std::string(text), 0});
}

bool SettingsFileStore::WriteDword(std::string_view name, std::uint32_t value) {
  return Write(name, StoredValue{ValueType::kDword, {}, value});
}

bool SettingsFileStore::Write(std::string_view name, const StoredValue& value) {
  return Update(folder_, false, [&](RegFile& reg) { return SetSetting(reg, name, value); });
}

}  // namespace orvalin
