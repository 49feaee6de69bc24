#include "platform/posix/file_system_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/regular_file.h"

namespace orvalin::posix {
namespace {

FileError FromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileError::kNotFound;
    case EACCES:
    case EPERM:
      return FileError::kAccessDenied;
    default:
      return FileError::kOther;
  }
}

FileError ReadOpenFile(int fd, const struct stat& st, std::vector<std::uint8_t>& bytes) {
  if (static_cast<std::uint64_t>(st.st_size) > kMaxReadAllBytes)
    return FileError::kTooLarge;
  // Another program's exclusive lock means it is rewriting the file. Where locks are not
  // supported at all the file is read unlocked.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    return FileError::kSharingViolation;
  }
  // One byte more than the size, to notice a file that grows while it is read.
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      if (have > kMaxReadAllBytes)
        return FileError::kTooLarge;
      bytes.resize(std::min(have * 2, kMaxReadAllBytes + 1));
    }
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return FileError::kOther;
    if (n == 0)
      break;
    have += static_cast<std::size_t>(n);
  }
  if (have > kMaxReadAllBytes)
    return FileError::kTooLarge;
  bytes.resize(have);
  return FileError::kNone;
}

}  // namespace

FileError FileSystemPosix::ReadAll(const std::string& name, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  struct stat st {};
  int open_error = 0;
  const posix::Descriptor fd = posix::OpenRegularFile(name, O_RDONLY, 0, st, open_error);
  if (fd.get() < 0)
    return FromErrno(open_error);
  const FileError error = ReadOpenFile(fd.get(), st, bytes);
  if (error != FileError::kNone)
    bytes.clear();
  return error;
}

std::vector<std::string> FileSystemPosix::ListWavFiles() {
  std::vector<std::string> names;
  DIR* dir = ::opendir(".");
  if (dir == nullptr)
    return names;
  while (const dirent* entry = ::readdir(dir)) {
    // FNM_PERIOD: like a shell glob, "*" does not match a leading dot.
    if (::fnmatch("*.wav", entry->d_name, FNM_PERIOD) != 0)
      continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
  return names;
}

}  // namespace orvalin::posix
