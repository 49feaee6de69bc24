#include "platform/win32/tcp_listener_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {
namespace {

// How long a client asked to close may take to read its last answers.
constexpr std::chrono::seconds kCloseGrace{1};
constexpr std::size_t kReadChunk = 4096;
constexpr int kBacklog = 16;
// One wait's events: the wake event and the listening socket's, then one per client, the
// newcomer held for its owner included (tcp_listener.h).
constexpr std::size_t kMostClients = WSA_MAXIMUM_WAIT_EVENTS - 3;
constexpr long kClientEvents = FD_READ | FD_WRITE | FD_CLOSE;
// How long a connection may wait in the backlog when its signal went missing.
constexpr DWORD kBacklogCheckMs = 250;

// The socket address of a numeric IPv4 or IPv6 address; false when `address` is neither.
bool NumericAddress(const std::string& address, std::uint16_t port, sockaddr_storage& out,
                    int& length) {
  std::memset(&out, 0, sizeof out);
  auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof(sockaddr_in);
    return true;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
  if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof(sockaddr_in6);
    return true;
  }
  return false;
}

// "127.0.0.1:40312", "[::1]:40312", as the POSIX layer writes a client's address.
std::string PeerText(const sockaddr_storage& peer) {
  char host[INET6_ADDRSTRLEN] = "?";
  if (peer.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&peer);
    inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(v4->sin_port));
  }
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&peer);
  inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
  return "[" + std::string(host) + "]:" + std::to_string(ntohs(v6->sin6_port));
}

bool WouldBlock(int error) {
  return error == WSAEWOULDBLOCK || error == WSAEINTR || error == WSAEINPROGRESS;
}

}  // namespace

TcpListenerWin32::TcpListenerWin32() : listen_socket_(INVALID_SOCKET) {
  WSADATA data{};
  winsock_started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

TcpListenerWin32::~TcpListenerWin32() {
  Stop();
  if (winsock_started_)
    WSACleanup();
}

std::string TcpListenerWin32::Start(const std::string& address, std::uint16_t port,
                                    const TcpLimits& limits, std::function<void()> events_waiting) {
  if (thread_.joinable())
    return "already listening";
  if (!winsock_started_)
    return "Winsock could not be started";
  sockaddr_storage where{};
  int length = 0;
  if (!NumericAddress(address, port, where, length))
    return "\"" + address + "\" is no numeric IPv4 or IPv6 address";
  const SOCKET listener = WSASocketW(where.ss_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                     WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (listener == INVALID_SOCKET)
    return ErrorText(WSAGetLastError());
  // No other program may take the port over while it is ours (Windows' SO_REUSEADDR would
  // let it); where Windows refuses the option the port is still ours as bound.
  const BOOL on = TRUE;
  (void)setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
                   sizeof on);
  WSAEVENT listen_event = WSACreateEvent();
  WSAEVENT wake = WSACreateEvent();
  std::string problem;
  if (listen_event == WSA_INVALID_EVENT || wake == WSA_INVALID_EVENT ||
      bind(listener, reinterpret_cast<const sockaddr*>(&where), length) != 0 ||
      listen(listener, kBacklog) != 0 ||
      // Also makes the socket, and every one it accepts, non-blocking.
      WSAEventSelect(listener, listen_event, FD_ACCEPT) != 0)
    problem = ErrorText(WSAGetLastError());
  if (!problem.empty()) {
    closesocket(listener);
    if (listen_event != WSA_INVALID_EVENT)
      WSACloseEvent(listen_event);
    if (wake != WSA_INVALID_EVENT)
      WSACloseEvent(wake);
    return problem;
  }
  listen_socket_ = listener;
  listen_event_ = listen_event;
  wake_ = wake;
  limits_ = limits;
  limits_.max_clients = std::min(limits_.max_clients, kMostClients);
  events_waiting_ = std::move(events_waiting);
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
  return {};
}

void TcpListenerWin32::Stop() {
  if (!thread_.joinable())
    return;
  stopping_ = true;
  WSASetEvent(wake_);
  thread_.join();
  const std::lock_guard lock(mutex_);
  for (auto& [id, client] : clients_) {
    closesocket(client.socket);
    WSACloseEvent(client.event);
  }
  clients_.clear();
  events_.clear();
  closesocket(listen_socket_);
  WSACloseEvent(listen_event_);
  WSACloseEvent(wake_);
  listen_socket_ = INVALID_SOCKET;
  listen_event_ = wake_ = nullptr;
}

void TcpListenerWin32::TakeEvents(std::vector<TcpEvent>& events) {
  const std::lock_guard lock(mutex_);
  for (TcpEvent& event : events_)
    events.push_back(std::move(event));
  events_.clear();
}

void TcpListenerWin32::Answer(TcpClientId id, std::string_view bytes) {
  const std::lock_guard lock(mutex_);
  const auto found = clients_.find(id);
  if (found == clients_.end())
    return;
  Client& client = found->second;
  if (client.unanswered > 0)
    --client.unanswered;
  client.output.append(bytes);
  WSASetEvent(wake_);
}

void TcpListenerWin32::Close(TcpClientId id) {
  const std::lock_guard lock(mutex_);
  const auto found = clients_.find(id);
  if (found == clients_.end() || found->second.closing)
    return;
  found->second.closing = true;
  found->second.close_by = std::chrono::steady_clock::now() + kCloseGrace;
  WSASetEvent(wake_);
}

void TcpListenerWin32::Push(TcpEvent event) {
  const bool first = events_.empty();
  events_.push_back(std::move(event));
  if (first && events_waiting_)
    events_waiting_();
}

void TcpListenerWin32::Drop(TcpClientId id, const std::string& why) {
  const auto found = clients_.find(id);
  if (found == clients_.end())
    return;
  closesocket(found->second.socket);
  WSACloseEvent(found->second.event);
  clients_.erase(found);
  Push({TcpEventKind::kClosed, id, why});
}

void TcpListenerWin32::Run() {
  std::vector<WSAEVENT> waits;
  std::vector<TcpClientId> ids;
  while (!stopping_) {
    waits.assign({wake_, listen_event_});
    ids.clear();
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
        closing = closing || client.closing;
        waits.push_back(client.event);
        ids.push_back(id);
      }
    }
    // A client asked to close is checked against its grace at least this often. The wait is
    // bounded even so: under Wine the listening socket's signal can go missing while
    // connections come and go at once (seen as connects left in the backlog), and each round
    // takes the whole backlog whatever was signalled.
    const DWORD waited = WSAWaitForMultipleEvents(static_cast<DWORD>(waits.size()), waits.data(),
                                                  FALSE, closing ? 100 : kBacklogCheckMs, FALSE);
    if (waited == WSA_WAIT_FAILED)
      break;
    if (stopping_)
      break;
    // Reset before the work: a wake that comes during it is seen on the next wait.
    WSAResetEvent(wake_);
    const std::lock_guard lock(mutex_);
    WSANETWORKEVENTS happened{};
    // Clears the event; every round takes what waits, so a connection whose signal went
    // with an earlier one (or with a failed accept) is not left in the backlog.
    (void)WSAEnumNetworkEvents(listen_socket_, listen_event_, &happened);
    Accept();
    const auto now = std::chrono::steady_clock::now();
    for (const TcpClientId id : ids) {
      const auto found = clients_.find(id);
      if (found == clients_.end())
        continue;
      Client& client = found->second;
      // Winsock signals a readable or writable socket once, until the next recv or a send
      // that would block: each round simply tries what is wanted, and the call clears the
      // event for the next wait.
      (void)WSAEnumNetworkEvents(client.socket, client.event, &happened);
      if (!client.output.empty())
        WriteTo(id, client);
      if (clients_.count(id) == 0)
        continue;
      // A client not read while its answers are due is read again after them, its close
      // included.
      if (!client.closing && client.unanswered < limits_.max_unanswered)
        ReadFrom(id, client);
      if (clients_.count(id) == 0)
        continue;
      if (client.closing && (client.output.empty() || now >= client.close_by))
        Drop(id, "closed after its last answer");
    }
  }
}

void TcpListenerWin32::Accept() {
  for (;;) {
    sockaddr_storage peer{};
    int peer_length = sizeof peer;
    const SOCKET socket = accept(listen_socket_, reinterpret_cast<sockaddr*>(&peer), &peer_length);
    if (socket == INVALID_SOCKET) {
      // A connection that went before it was taken leaves the others waiting behind it.
      if (WSAGetLastError() == WSAECONNRESET)
        continue;
      return;  // none left (WSAEWOULDBLOCK), or no room for another socket
    }
    // One over the limit is the newcomer the owner makes room for (tcp_listener.h).
    if (clients_.size() > limits_.max_clients) {
      closesocket(socket);
      continue;
    }
    WSAEVENT event = WSACreateEvent();
    // The accepted socket carries the listening socket's selection: give it its own.
    if (event == WSA_INVALID_EVENT || WSAEventSelect(socket, event, kClientEvents) != 0) {
      closesocket(socket);
      if (event != WSA_INVALID_EVENT)
        WSACloseEvent(event);
      continue;
    }
    const TcpClientId id = next_id_++;
    Client& client = clients_[id];
    client.socket = socket;
    client.event = event;
    Push({TcpEventKind::kConnected, id, PeerText(peer)});
  }
}

void TcpListenerWin32::ReadFrom(TcpClientId id, Client& client) {
  char buffer[kReadChunk];
  const int got = recv(client.socket, buffer, sizeof buffer, 0);
  if (got == 0) {
    Drop(id, "closed by the client");
    return;
  }
  if (got == SOCKET_ERROR) {
    const int error = WSAGetLastError();
    if (!WouldBlock(error))
      Drop(id, "read failed: " + ErrorText(error));
    return;
  }
  client.input.append(buffer, static_cast<std::size_t>(got));
  CutLines(id, client);
}

void TcpListenerWin32::CutLines(TcpClientId id, Client& client) {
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

void TcpListenerWin32::WriteTo(TcpClientId id, Client& client) {
  while (!client.output.empty()) {
    const int chunk = static_cast<int>(std::min<std::size_t>(client.output.size(), 1 << 20));
    const int sent = send(client.socket, client.output.data(), chunk, 0);
    if (sent == SOCKET_ERROR) {
      const int error = WSAGetLastError();
      if (WouldBlock(error))
        break;
      Drop(id, "write failed: " + ErrorText(error));
      return;
    }
    client.output.erase(0, static_cast<std::size_t>(sent));
  }
  if (client.output.size() > limits_.max_output)
    Drop(id, "does not read its answers");
}

}  // namespace orvalin::win32
