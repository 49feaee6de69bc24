#include "platform/posix/tcp_listener_posix.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace orvalin::posix {
namespace {

// How long a client asked to close may take to read its last answers.
constexpr std::chrono::seconds kCloseGrace{1};
constexpr std::size_t kReadChunk = 4096;
constexpr int kBacklog = 16;

// The socket address of a numeric IPv4 or IPv6 address; false when `address` is neither.
bool NumericAddress(const std::string& address, std::uint16_t port, sockaddr_storage& out,
                    socklen_t& length) {
  std::memset(&out, 0, sizeof out);
  auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
  if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof(sockaddr_in);
    return true;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
  if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof(sockaddr_in6);
    return true;
  }
  return false;
}

// "127.0.0.1:40312", "[::1]:40312".
std::string PeerText(const sockaddr_storage& peer) {
  char host[INET6_ADDRSTRLEN] = "?";
  if (peer.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&peer);
    ::inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(v4->sin_port));
  }
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&peer);
  ::inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
  return "[" + std::string(host) + "]:" + std::to_string(ntohs(v6->sin6_port));
}

std::string ErrorText(int error) {
  return std::strerror(error);
}

}  // namespace

TcpListenerPosix::~TcpListenerPosix() {
  Stop();
}

std::string TcpListenerPosix::Start(const std::string& address, std::uint16_t port,
                                    const TcpLimits& limits, std::function<void()> events_waiting) {
  if (thread_.joinable())
    return "already listening";
  sockaddr_storage where{};
  socklen_t length = 0;
  if (!NumericAddress(address, port, where, length))
    return "\"" + address + "\" is no numeric IPv4 or IPv6 address";
  const int fd = ::socket(where.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return ErrorText(errno);
  const int on = 1;
  // A restart finds the port free although the previous run's connections linger.
  (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&where), length) != 0 ||
      ::listen(fd, kBacklog) != 0) {
    const int error = errno;
    ::close(fd);
    return ErrorText(error);
  }
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    const int error = errno;
    ::close(fd);
    return ErrorText(error);
  }
  listen_fd_ = fd;
  wake_read_ = pipe_fds[0];
  wake_write_ = pipe_fds[1];
  limits_ = limits;
  events_waiting_ = std::move(events_waiting);
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
  return {};
}

void TcpListenerPosix::Stop() {
  if (!thread_.joinable())
    return;
  stopping_ = true;
  Wake();
  thread_.join();
  const std::lock_guard lock(mutex_);
  for (auto& [id, client] : clients_)
    ::close(client.fd);
  clients_.clear();
  events_.clear();
  ::close(listen_fd_);
  ::close(wake_read_);
  ::close(wake_write_);
  listen_fd_ = wake_read_ = wake_write_ = -1;
}

void TcpListenerPosix::TakeEvents(std::vector<TcpEvent>& events) {
  const std::lock_guard lock(mutex_);
  for (TcpEvent& event : events_)
    events.push_back(std::move(event));
  events_.clear();
}

void TcpListenerPosix::Answer(TcpClientId id, std::string_view bytes) {
  {
    const std::lock_guard lock(mutex_);
    const auto found = clients_.find(id);
    if (found == clients_.end())
      return;
    Client& client = found->second;
    if (client.unanswered > 0)
      --client.unanswered;
    const bool nothing_queued = client.output.empty();
    client.output.append(bytes);
    // The answer leaves at once from this thread rather than a wake-up of the network
    // thread later; what the socket does not take now, that thread writes (and a failed
    // write it finds again there, and drops the client).
    if (nothing_queued)
      SendWhatFits(client);
  }
  Wake();  // the client may be read again, its held-back lines handed over
}

void TcpListenerPosix::SendWhatFits(Client& client) {
  while (!client.output.empty()) {
    const ssize_t sent =
        ::send(client.fd, client.output.data(), client.output.size(), MSG_NOSIGNAL);
    if (sent <= 0)
      return;
    client.output.erase(0, static_cast<std::size_t>(sent));
  }
}

void TcpListenerPosix::Close(TcpClientId id) {
  {
    const std::lock_guard lock(mutex_);
    const auto found = clients_.find(id);
    if (found == clients_.end() || found->second.closing)
      return;
    found->second.closing = true;
    found->second.close_by = std::chrono::steady_clock::now() + kCloseGrace;
  }
  Wake();
}

void TcpListenerPosix::Wake() {
  const char byte = 1;
  // A full pipe already wakes the thread.
  (void)!::write(wake_write_, &byte, 1);
}

void TcpListenerPosix::Push(TcpEvent event) {
  const bool first = events_.empty();
  events_.push_back(std::move(event));
  if (first && events_waiting_)
    events_waiting_();
}

void TcpListenerPosix::Drop(TcpClientId id, const std::string& why) {
  const auto found = clients_.find(id);
  if (found == clients_.end())
    return;
  ::close(found->second.fd);
  clients_.erase(found);
  Push({TcpEventKind::kClosed, id, why});
}

void TcpListenerPosix::Run() {
  std::vector<pollfd> fds;
  std::vector<TcpClientId> ids;
  while (!stopping_) {
    fds.clear();
    ids.clear();
    fds.push_back({wake_read_, POLLIN, 0});
    fds.push_back({listen_fd_, POLLIN, 0});
    bool closing = false;
    {
      const std::lock_guard lock(mutex_);
      // Lines held back while answers were due are handed over now; a client whose
      // answers pile up unread goes.
      std::vector<TcpClientId> all;
      for (const auto& entry : clients_)
        all.push_back(entry.first);
      for (const TcpClientId id : all) {
        Client& client = clients_.at(id);
        if (client.output.size() > limits_.max_output) {
          Drop(id, "does not read its answers");
          continue;
        }
        CutLines(id, client);
      }
      for (auto& [id, client] : clients_) {
        short wanted = 0;
        if (!client.closing && client.unanswered < limits_.max_unanswered)
          wanted |= POLLIN;
        if (!client.output.empty())
          wanted |= POLLOUT;
        closing = closing || client.closing;
        fds.push_back({client.fd, wanted, 0});
        ids.push_back(id);
      }
    }
    // A client asked to close is checked against its grace at least this often.
    if (::poll(fds.data(), fds.size(), closing ? 100 : -1) < 0 && errno != EINTR)
      break;
    if (fds[0].revents != 0) {
      char drain[64];
      while (::read(wake_read_, drain, sizeof drain) > 0) {
      }
    }
    if (stopping_)
      break;
    const std::lock_guard lock(mutex_);
    if ((fds[1].revents & POLLIN) != 0)
      Accept();
    const auto now = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const auto found = clients_.find(ids[i]);
      if (found == clients_.end())
        continue;
      Client& client = found->second;
      const short revents = fds[i + 2].revents;
      if ((revents & POLLOUT) != 0)
        WriteTo(ids[i], client);
      if (clients_.count(ids[i]) == 0)
        continue;
      // A client not read while its answers are due is read again after them, hang-up
      // included.
      if ((fds[i + 2].events & POLLIN) != 0 && (revents & (POLLIN | POLLHUP | POLLERR)) != 0)
        ReadFrom(ids[i], client);
      if (clients_.count(ids[i]) == 0)
        continue;
      if (client.closing && (client.output.empty() || now >= client.close_by))
        Drop(ids[i], "closed after its last answer");
    }
  }
}

void TcpListenerPosix::Accept() {
  for (;;) {
    sockaddr_storage peer{};
    socklen_t peer_length = sizeof peer;
    const int fd = ::accept4(listen_fd_, reinterpret_cast<sockaddr*>(&peer), &peer_length,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
      return;  // none left (EAGAIN), or the connection went before it was taken
    // One over the limit is the newcomer the owner makes room for (tcp_listener.h).
    if (clients_.size() > limits_.max_clients) {
      ::close(fd);
      continue;
    }
    const TcpClientId id = next_id_++;
    clients_[id].fd = fd;
    Push({TcpEventKind::kConnected, id, PeerText(peer)});
  }
}

void TcpListenerPosix::ReadFrom(TcpClientId id, Client& client) {
  char buffer[kReadChunk];
  const ssize_t got = ::recv(client.fd, buffer, sizeof buffer, 0);
  if (got == 0) {
    Drop(id, "closed by the client");
    return;
  }
  if (got < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
      Drop(id, "read failed: " + ErrorText(errno));
    return;
  }
  client.input.append(buffer, static_cast<std::size_t>(got));
  CutLines(id, client);
}

void TcpListenerPosix::CutLines(TcpClientId id, Client& client) {
  std::size_t start = 0;
  while (client.unanswered < limits_.max_unanswered && !client.closing) {
    const std::size_t end = client.input.find('\n', start);
    if (end == std::string::npos)
      break;
    std::size_t length = end - start;
    if (length > limits_.max_line) {
      Drop(id, "line longer than " + std::to_string(limits_.max_line) + " bytes");
      return;
    }
    if (length > 0 && client.input[start + length - 1] == '\r')
      --length;
    ++client.unanswered;
    Push({TcpEventKind::kLine, id, client.input.substr(start, length)});
    start = end + 1;
  }
  client.input.erase(0, start);
  // What waits unread may be lines held back for answers; only a line still without its
  // end may not pass the limit.
  const std::size_t open_line = client.input.size() - (client.input.rfind('\n') + 1);
  if (open_line > limits_.max_line)
    Drop(id, "line longer than " + std::to_string(limits_.max_line) + " bytes");
}

void TcpListenerPosix::WriteTo(TcpClientId id, Client& client) {
  while (!client.output.empty()) {
    const ssize_t sent =
        ::send(client.fd, client.output.data(), client.output.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        break;
      Drop(id, "write failed: " + ErrorText(errno));
      return;
    }
    client.output.erase(0, static_cast<std::size_t>(sent));
  }
  if (client.output.size() > limits_.max_output)
    Drop(id, "does not read its answers");
}

}  // namespace orvalin::posix
