#include "sntp_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "timesync/sntp_reply_checks.h"

namespace orvalin::testing {

namespace {

// A UDP socket bound to the loopback address at an ephemeral port, or -1.
int BindLoopback(Loopback loopback, std::uint16_t& port) {
  const bool v6 = loopback == Loopback::kIpv6;
  const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  sockaddr_in v4_address{};
  v4_address.sin_family = AF_INET;
  v4_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sockaddr_in6 v6_address{};
  v6_address.sin6_family = AF_INET6;
  v6_address.sin6_addr = in6addr_loopback;
  auto* address =
      v6 ? reinterpret_cast<sockaddr*>(&v6_address) : reinterpret_cast<sockaddr*>(&v4_address);
  socklen_t length = v6 ? sizeof v6_address : sizeof v4_address;
  if (::bind(fd, address, length) != 0 || ::getsockname(fd, address, &length) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(v6 ? v6_address.sin6_port : v4_address.sin_port);
  return fd;
}

int BoundLoopbackSocket(Loopback loopback, std::uint16_t& port) {
  const int fd = BindLoopback(loopback, port);
  if (fd < 0)
    throw std::runtime_error("test server: bind");
  return fd;
}

}  // namespace

SntpTestServer::SntpTestServer(Responder responder, Loopback loopback)
    : responder_(std::move(responder)) {
  fd_ = BoundLoopbackSocket(loopback, port_);
  if (::pipe2(wake_, O_CLOEXEC) != 0) {
    ::close(fd_);
    throw std::runtime_error("test server: pipe");
  }
  thread_ = std::thread([this] { Serve(); });
}

SntpTestServer::~SntpTestServer() {
  const char stop = 1;
  (void)::write(wake_[1], &stop, 1);
  thread_.join();
  ::close(fd_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::vector<Datagram> SntpTestServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void SntpTestServer::Serve() {
  for (;;) {
    pollfd entries[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0)
      continue;
    if (entries[1].revents != 0)
      return;
    Datagram request(512);
    sockaddr_storage peer{};
    socklen_t peer_length = sizeof peer;
    const ssize_t got = ::recvfrom(fd_, request.data(), request.size(), 0,
                                   reinterpret_cast<sockaddr*>(&peer), &peer_length);
    if (got < 0)
      continue;
    request.resize(static_cast<std::size_t>(got));
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    if (const auto reply = responder_(request)) {
      (void)::sendto(fd_, reply->data(), reply->size(), 0, reinterpret_cast<sockaddr*>(&peer),
                     peer_length);
    }
  }
}

void PutStamp(Datagram& packet, std::size_t offset, NtpStamp stamp) {
  const auto wire = stamp.ToNetwork();
  std::copy(wire.begin(), wire.end(), packet.begin() + static_cast<long>(offset));
}

Datagram GoodReply(std::span<const std::uint8_t> request, double offset, double hold) {
  Datagram reply(kSntpHeaderSize, 0);
  reply[0] = (0 << 6) | (4 << 3) | 4;
  reply[1] = 2;
  NtpStamp sent;
  if (request.size() >= kSntpHeaderSize) {
    sent = NtpStamp::FromNetwork(request.subspan<kTransmitOffset, 8>());
  }
  const NtpStamp received = sent.AddSeconds(offset);
  PutStamp(reply, kReferenceOffset, received.AddSeconds(-64.0));
  PutStamp(reply, kOriginateOffset, sent);
  PutStamp(reply, kReceiveOffset, received);
  PutStamp(reply, kTransmitOffset, received.AddSeconds(hold));
  return reply;
}

Datagram ReplyAt(std::span<const std::uint8_t> request, NtpStamp server_time) {
  Datagram reply = GoodReply(request, 0.0, 0.0);
  PutStamp(reply, kReferenceOffset, server_time);
  PutStamp(reply, kReceiveOffset, server_time);
  PutStamp(reply, kTransmitOffset, server_time);
  return reply;
}

bool Ipv6LoopbackUsable() {
  std::uint16_t port = 0;
  const int fd = BindLoopback(Loopback::kIpv6, port);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

std::uint16_t UnusedUdpPort() {
  std::uint16_t port = 0;
  ::close(BoundLoopbackSocket(Loopback::kIpv4, port));
  return port;
}

}  // namespace orvalin::testing
