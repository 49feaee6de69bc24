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
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/posix/name_lookup.h"

namespace orvalin::posix {

namespace {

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

// "192.0.2.1:123" or "[::1]:123"; empty if the address cannot be shown.
std::string NumericPeer(const addrinfo& peer) {
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (::getnameinfo(peer.ai_addr, peer.ai_addrlen, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return {};
  }
  if (peer.ai_family == AF_INET6)
    return std::string("[") + host + "]:" + service;
  return std::string(host) + ":" + service;
}

}  // namespace

UdpSocketPosix::~UdpSocketPosix() {
  Close();
}

void UdpSocketPosix::Close() {
  if (fd_ >= 0) {
    // The result of close tells nothing useful for a datagram socket.
    (void)::close(fd_);
    fd_ = -1;
  }
}

void UdpSocketPosix::RecordErrno(const char* what) {
  last_error_ = std::string(what) + ": " + std::generic_category().message(errno);
}

ConnectStatus UdpSocketPosix::Connect(const std::string& host, std::uint16_t port) {
  Close();
  peer_.clear();
  addrinfo hints{};
  // IPv4 or IPv6, in the order the resolver prefers (RFC 6724).
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  // Names under ".invalid" can never exist (RFC 6761), so no query leaves the machine.
  std::optional<posix::LookupResult> found;
  if (IsReservedInvalidName(host)) {
    found = posix::LookupResult{EAI_NONAME, nullptr};
  } else {
    found = posix::LookUpUnlessStopped(host, std::to_string(port), hints, *stop_);
  }
  if (!found) {
    last_error_ = "stopped while resolving " + host;
    return ConnectStatus::kStopped;
  }
  if (found->status != 0 || found->list == nullptr) {
    last_error_ = "name not found: " + host;
    if (found->status != 0)
      last_error_ += std::string(", ") + ::gai_strerror(found->status);
    return ConnectStatus::kNameNotFound;
  }
  // A host with both kinds of address may have no route for one of them.
  for (const addrinfo* address = found->list.get(); address != nullptr;
       address = address->ai_next) {
    fd_ = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (fd_ < 0) {
      RecordErrno("socket");
      continue;
    }
    if (::connect(fd_, address->ai_addr, address->ai_addrlen) == 0) {
      peer_ = NumericPeer(*address);
      return ConnectStatus::kConnected;
    }
    RecordErrno("connect");
    Close();
  }
  return ConnectStatus::kFailed;
}

bool UdpSocketPosix::Send(std::span<const std::uint8_t> bytes) {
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

WaitStatus UdpSocketPosix::WaitReadable(std::chrono::milliseconds timeout) {
  if (fd_ < 0) {
    last_error_ = "wait: not connected";
    return WaitStatus::kError;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (stop_->Raised()) {
      last_error_ = "stopped";
      return WaitStatus::kStopped;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const auto wait_ms = static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
    pollfd entries[2] = {{fd_, POLLIN, 0}, {stop_->ReadEnd(), POLLIN, 0}};
    const int rc = ::poll(entries, 2, wait_ms);
    if (rc > 0 && entries[0].revents != 0 && !stop_->Raised()) {
      // An error queued on the socket (say, port unreachable) is left for Receive to report.
      return WaitStatus::kReadable;
    }
    if (rc == 0)
      return WaitStatus::kTimedOut;
    if (rc < 0 && errno != EINTR) {
      RecordErrno("poll");
      return WaitStatus::kError;
    }
  }
}

long UdpSocketPosix::Receive(std::span<std::uint8_t> buffer) {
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

}  // namespace orvalin::posix
