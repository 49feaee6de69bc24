#include "platform/win32/udp_socket_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/win32/wide_text.h"

namespace orvalin::win32 {

class WinsockSession {
 public:
  WinsockSession() : started_(WSAStartup(MAKEWORD(2, 2), &data_) == 0), stop_(WSACreateEvent()) {}
  ~WinsockSession() {
    WSACloseEvent(stop_);
    if (started_)
      WSACleanup();
  }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  WSAEVENT StopEvent() const { return stop_; }
  bool Stopped() const { return WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0; }
  void Stop() { WSASetEvent(stop_); }

 private:
  WSADATA data_{};
  bool started_;
  WSAEVENT stop_;
};

namespace {

struct AddrInfoDeleter {
  void operator()(addrinfoW* list) const { FreeAddrInfoW(list); }
};
using AddrInfoList = std::unique_ptr<addrinfoW, AddrInfoDeleter>;

// What the lookup thread hands back; it owns its share for as long as it runs.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done_changed;
  bool done = false;
  int status = 0;
  AddrInfoList list;
};

// Nothing when the session is stopped before the answer comes.
std::shared_ptr<Lookup> LookUpUnlessStopped(const std::string& host, std::uint16_t port,
                                            const WinsockSession& session) {
  auto lookup = std::make_shared<Lookup>();
  std::thread([lookup, host = Widen(host), service = std::to_wstring(port)] {
    addrinfoW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfoW* list = nullptr;
    const int status = GetAddrInfoW(host.c_str(), service.c_str(), &hints, &list);
    const std::lock_guard lock(lookup->mutex);
    lookup->status = status;
    lookup->list.reset(list);
    lookup->done = true;
    lookup->done_changed.notify_all();
  }).detach();
  std::unique_lock lock(lookup->mutex);
  // The stop is an event, not this condition: it is looked at every 50 ms while a
  // lookup is under way, and only then.
  while (!lookup->done_changed.wait_for(lock, std::chrono::milliseconds(50),
                                        [&] { return lookup->done; })) {
    if (session.Stopped())
      return nullptr;
  }
  return lookup;
}

std::string NumericAddress(const sockaddr* address, std::size_t length) {
  wchar_t host[NI_MAXHOST];
  wchar_t service[NI_MAXSERV];
  if (GetNameInfoW(address, static_cast<socklen_t>(length), host, NI_MAXHOST, service, NI_MAXSERV,
                   NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return {};
  const std::string text = Narrow(host);
  return (address->sa_family == AF_INET6 ? "[" + text + "]" : text) + ":" + Narrow(service);
}

class UdpSocketWin32 : public UdpSocket {
 public:
  explicit UdpSocketWin32(std::shared_ptr<WinsockSession> session)
      : session_(std::move(session)), readable_(WSACreateEvent()) {}
  ~UdpSocketWin32() override {
    Close();
    WSACloseEvent(readable_);
  }
  UdpSocketWin32(const UdpSocketWin32&) = delete;
  UdpSocketWin32& operator=(const UdpSocketWin32&) = delete;

  ConnectStatus Connect(const std::string& host, std::uint16_t port) override {
    Close();
    peer_.clear();
    if (session_->Stopped())
      return ConnectStatus::kStopped;
    const std::shared_ptr<Lookup> lookup = LookUpUnlessStopped(host, port, *session_);
    if (!lookup)
      return ConnectStatus::kStopped;
    if (lookup->status != 0 || !lookup->list) {
      last_error_ = "name not found: " + host;
      return ConnectStatus::kNameNotFound;
    }
    for (const addrinfoW* a = lookup->list.get(); a != nullptr; a = a->ai_next) {
      socket_ = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
      if (socket_ == INVALID_SOCKET) {
        RecordError();
        continue;
      }
      if (connect(socket_, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0 &&
          WSAEventSelect(socket_, readable_, FD_READ) == 0) {
        peer_ = NumericAddress(a->ai_addr, a->ai_addrlen);
        return ConnectStatus::kConnected;
      }
      RecordError();
      Close();
    }
    return ConnectStatus::kFailed;
  }

  bool Send(std::span<const std::uint8_t> bytes) override {
    if (socket_ == INVALID_SOCKET)
      return false;
    const int sent = send(socket_, reinterpret_cast<const char*>(bytes.data()),
                          static_cast<int>(bytes.size()), 0);
    if (sent == static_cast<int>(bytes.size()))
      return true;
    RecordError();
    return false;
  }

  WaitStatus WaitReadable(std::chrono::milliseconds timeout) override {
    if (session_->Stopped())
      return WaitStatus::kStopped;
    if (socket_ == INVALID_SOCKET)
      return WaitStatus::kError;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      // The event says only that FD_READ happened since it was last reset, perhaps for a
      // datagram already received: what is waiting decides.
      u_long pending = 0;
      if (ioctlsocket(socket_, FIONREAD, &pending) == 0 && pending > 0)
        return WaitStatus::kReadable;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      const WSAEVENT events[] = {session_->StopEvent(), readable_};
      const DWORD ms = left.count() <= 0 ? 0 : static_cast<DWORD>(left.count());
      switch (WSAWaitForMultipleEvents(2, events, FALSE, ms, FALSE)) {
        case WSA_WAIT_EVENT_0:
          return WaitStatus::kStopped;
        case WSA_WAIT_EVENT_0 + 1: {
          WSANETWORKEVENTS happened{};
          WSAEnumNetworkEvents(socket_, readable_, &happened);  // resets the event
          // An error to read (the peer's port unreachable): Receive reports it.
          if ((happened.lNetworkEvents & FD_READ) != 0 && happened.iErrorCode[FD_READ_BIT] != 0)
            return WaitStatus::kReadable;
          break;
        }
        case WSA_WAIT_TIMEOUT:
          return WaitStatus::kTimedOut;
        default:
          RecordError();
          return WaitStatus::kError;
      }
    }
  }

  long Receive(std::span<std::uint8_t> buffer) override {
    if (socket_ == INVALID_SOCKET)
      return -1;
    const int got =
        recv(socket_, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0);
    if (got >= 0)
      return got;
    // A datagram longer than the buffer: its first bytes, as POSIX gives them.
    if (WSAGetLastError() == WSAEMSGSIZE)
      return static_cast<long>(buffer.size());
    RecordError();
    return -1;
  }

  std::string LastError() const override { return last_error_; }
  std::string PeerAddress() const override { return peer_; }

 private:
  void Close() {
    if (socket_ != INVALID_SOCKET) {
      closesocket(socket_);
      socket_ = INVALID_SOCKET;
    }
  }
  void RecordError() {
    const int error = WSAGetLastError();
    last_error_ = error == WSAECONNRESET ? "connection refused" : ErrorText(error);
  }

  std::shared_ptr<WinsockSession> session_;
  WSAEVENT readable_;
  SOCKET socket_ = INVALID_SOCKET;
  std::string last_error_;
  std::string peer_;
};

}  // namespace

UdpSocketFactoryWin32::UdpSocketFactoryWin32() : session_(std::make_shared<WinsockSession>()) {}
UdpSocketFactoryWin32::~UdpSocketFactoryWin32() = default;

std::unique_ptr<UdpSocket> UdpSocketFactoryWin32::Create() {
  return std::make_unique<UdpSocketWin32>(session_);
}

void UdpSocketFactoryWin32::Stop() {
  session_->Stop();
}

}  // namespace orvalin::win32
