#include "platform/posix/wakeable_descriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace orvalin::posix {

namespace {

bool MakeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
         fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

// Errors after which the device will never come back on this descriptor.
bool IsHangUpError(int error) {
  return error == EIO || error == ENXIO || error == EBADF;
}

}  // namespace

WakeableDescriptor::WakeableDescriptor() {
  int ends[2];
  if (pipe(ends) != 0)
    return;
  if (!MakeNonBlocking(ends[0]) || !MakeNonBlocking(ends[1])) {
    close(ends[0]);
    close(ends[1]);
    return;
  }
  wake_read_ = ends[0];
  wake_write_ = ends[1];
}

WakeableDescriptor::~WakeableDescriptor() {
  Close();
  if (wake_read_ >= 0)
    close(wake_read_);
  if (wake_write_ >= 0)
    close(wake_write_);
}

void WakeableDescriptor::Attach(int fd) {
  Close();
  fd_.store(fd);
  gone_.store(false);
}

void WakeableDescriptor::Close() {
  const int fd = fd_.exchange(-1);
  if (fd >= 0)
    close(fd);
  gone_.store(false);
}

void WakeableDescriptor::DrainWake() {
  char sink[64];
  while (read(wake_read_, sink, sizeof sink) > 0) {
  }
}

ReadResult WakeableDescriptor::MarkGone() {
  gone_.store(true);
  return {ReadStatus::kGone};
}

ReadResult WakeableDescriptor::Read(std::span<char> buffer) {
  const int fd = fd_.load();
  if (fd < 0 || gone_.load() || wake_read_ < 0)
    return {ReadStatus::kGone};
  pollfd fds[2] = {{fd, POLLIN, 0}, {wake_read_, POLLIN, 0}};
  for (;;) {
    const int ready = poll(fds, 2, -1);
    if (ready >= 0)
      break;
    if (errno != EINTR)
      return MarkGone();  // retrying a failing poll would spin
  }
  // Stop comes before data: the caller checks its flag after every return.
  if (fds[1].revents != 0) {
    DrainWake();
    return {ReadStatus::kWoken};
  }
  if ((fds[0].revents & POLLIN) != 0) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n > 0)
      return {ReadStatus::kData, static_cast<std::size_t>(n)};
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
      return {ReadStatus::kWoken};
    // End of file, a hang-up or another read error: the next read would fail at once.
    return MarkGone();
  }
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
    return MarkGone();
  return {ReadStatus::kWoken};
}

bool WakeableDescriptor::Write(std::string_view bytes, std::chrono::milliseconds deadline) {
  const int fd = fd_.load();
  if (fd < 0 || gone_.load())
    return false;
  const auto give_up = std::chrono::steady_clock::now() + deadline;
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && IsHangUpError(errno)) {
      gone_.store(true);
      return false;
    }
    if (n < 0 && errno != EAGAIN)
      return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    pollfd out{fd, POLLOUT, 0};
    const auto wait_ms = std::min<long long>(left.count() + 1, 60'000);
    const int ready = poll(&out, 1, static_cast<int>(wait_ms));
    if (ready < 0 && errno != EINTR)
      return false;
    if ((out.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      gone_.store(true);
      return false;
    }
  }
  return true;
}

void WakeableDescriptor::Wake() {
  if (wake_write_ < 0)
    return;
  const char byte = 1;
  // A full pipe already holds a wake-up.
  (void)!write(wake_write_, &byte, 1);
}

}  // namespace orvalin::posix
