#include "platform/posix/udp_socket_posix.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <system_error>

namespace orvalin {

namespace {

// Frees the resolver's list on every path.
struct AddrInfoDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoDeleter>;

bool IsReservedInvalidName(std::string_view host) {
  constexpr std::string_view kInvalid = "invalid";
  if (!host.empty() && host.back() == '.')
    host.remove_suffix(1);
  if (host.size() < kInvalid.size())
    return false;
  const auto tld = host.substr(host.size() - kInvalid.size());
  const bool label_start =
      host.size() == kInvalid.size() || host[host.size() - kInvalid.size() - 1] == '.';
  return label_start && std::equal(tld.begin(), tld.end(), kInvalid.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace

PosixUdpSocket::~PosixUdpSocket() {
  Close();
}

void PosixUdpSocket::Close() {
  if (fd_ >= 0) {
    // The result of close tells nothing useful for a datagram socket.
    (void)::close(fd_);
    fd_ = -1;
  }
}

void PosixUdpSocket::RecordErrno(const char* what) {
  last_error_ = std::string(what) + ": " + std::generic_category().message(errno);
}

ConnectStatus PosixUdpSocket::Connect(const std::string& host, std::uint16_t port) {
  Close();
  addrinfo hints{};
  // The time servers are reached over IPv4, as dotted quads or names.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  // Names under ".invalid" can never exist (RFC 6761), so no query leaves the machine.
  const int rc = IsReservedInvalidName(host)
                     ? EAI_NONAME
                     : ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  AddrInfoList list(found);
  if (rc != 0 || list == nullptr) {
    last_error_ = "name not found: " + host;
    if (rc != 0)
      last_error_ += std::string(", ") + ::gai_strerror(rc);
    return ConnectStatus::kNameNotFound;
  }
  const addrinfo& first = *list;
  fd_ = ::socket(first.ai_family, first.ai_socktype | SOCK_CLOEXEC, first.ai_protocol);
  if (fd_ < 0) {
    RecordErrno("socket");
    return ConnectStatus::kFailed;
  }
  if (::connect(fd_, first.ai_addr, first.ai_addrlen) != 0) {
    RecordErrno("connect");
    Close();
    return ConnectStatus::kFailed;
  }
  return ConnectStatus::kConnected;
}

bool PosixUdpSocket::Send(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) {
    last_error_ = "send: not connected";
    return false;
  }
  ssize_t sent = -1;
  do {
    sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) {
    RecordErrno("send");
    return false;
  }
  if (static_cast<std::size_t>(sent) != bytes.size()) {
    last_error_ = "send: datagram cut short";
    return false;
  }
  return true;
}

WaitStatus PosixUdpSocket::WaitReadable(std::chrono::milliseconds timeout) {
  if (fd_ < 0) {
    last_error_ = "wait: not connected";
    return WaitStatus::kError;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const auto wait_ms = static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
    pollfd entry{fd_, POLLIN, 0};
    const int rc = ::poll(&entry, 1, wait_ms);
    if (rc > 0) {
      // An error queued on the socket (say, port unreachable) is left for Receive to report.
      return WaitStatus::kReadable;
    }
    if (rc == 0)
      return WaitStatus::kTimedOut;
    if (errno != EINTR) {
      RecordErrno("poll");
      return WaitStatus::kError;
    }
  }
}

long PosixUdpSocket::Receive(std::span<std::uint8_t> buffer) {
  if (fd_ < 0) {
    last_error_ = "receive: not connected";
    return -1;
  }
  ssize_t got = -1;
  do {
    got = ::recv(fd_, buffer.data(), buffer.size(), 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    RecordErrno("receive");
    return -1;
  }
  return static_cast<long>(got);
}

}  // namespace orvalin
