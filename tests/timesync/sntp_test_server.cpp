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

int BoundLoopbackSocket(std::uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    throw std::runtime_error("test server: socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("test server: bind");
  }
  port = ntohs(address.sin_port);
  return fd;
}

void PutStamp(Datagram& packet, std::size_t offset, NtpStamp stamp) {
  const auto wire = stamp.ToNetwork();
  std::copy(wire.begin(), wire.end(), packet.begin() + static_cast<long>(offset));
}

}  // namespace

SntpTestServer::SntpTestServer(Responder responder) : responder_(std::move(responder)) {
  fd_ = BoundLoopbackSocket(port_);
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
    sockaddr_in peer{};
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

Datagram GoodReply(std::span<const std::uint8_t> request, double offset, double hold) {
  Datagram reply(kSntpHeaderSize, 0);
  reply[0] = (0 << 6) | (4 << 3) | 4;
  reply[1] = 2;
  NtpStamp sent;
  if (request.size() >= kSntpHeaderSize) {
    sent = NtpStamp::FromNetwork(request.subspan<kTransmitOffset, 8>());
  }
  const NtpStamp received = sent.AddSeconds(offset);
  PutStamp(reply, kOriginateOffset, sent);
  PutStamp(reply, kReceiveOffset, received);
  PutStamp(reply, kTransmitOffset, received.AddSeconds(hold));
  return reply;
}

std::uint16_t UnusedUdpPort() {
  std::uint16_t port = 0;
  ::close(BoundLoopbackSocket(port));
  return port;
}

}  // namespace orvalin::testing
