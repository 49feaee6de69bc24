// TcpListener on Winsock: one thread waits on the listening socket's event, every client's
// and a wake event (WSAEventSelect, WSAWaitForMultipleEvents); all sockets are non-blocking,
// and each client's buffers are bounded by TcpLimits (platform/tcp_listener.h), as in the
// POSIX layer: when every place is taken one more client is handed over for the owner to
// make room. One wait watches at most 64 events, so at most 61 clients are served (and a
// newcomer held) whatever the limits say.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "platform/tcp_listener.h"

namespace orvalin::win32 {

class TcpListenerWin32 final : public TcpListener {
 public:
  TcpListenerWin32();
  ~TcpListenerWin32() override;  // Stop()
  TcpListenerWin32(const TcpListenerWin32&) = delete;
  TcpListenerWin32& operator=(const TcpListenerWin32&) = delete;

  std::string Start(const std::string& address, std::uint16_t port, const TcpLimits& limits,
                    std::function<void()> events_waiting) override;
  void TakeEvents(std::vector<TcpEvent>& events) override;
  void Answer(TcpClientId client, std::string_view bytes) override;
  void Close(TcpClientId client) override;
  void Stop() override;

 private:
  // Winsock's SOCKET and WSAEVENT, kept out of this header.
  using Socket = std::uintptr_t;
  using Event = void*;

  struct Client {
    Socket socket = 0;
    Event event = nullptr;
    std::string input;   // bytes read, not yet a handed-over line
    std::string output;  // answers not yet taken by the client
    std::size_t unanswered = 0;
    bool closing = false;  // Close() asked: ends once the output is out
    std::chrono::steady_clock::time_point close_by{};
  };

  void Run();
  void Accept();
  void ReadFrom(TcpClientId id, Client& client);
  void WriteTo(TcpClientId id, Client& client);
  void CutLines(TcpClientId id, Client& client);
  void Drop(TcpClientId id, const std::string& why);
  void Push(TcpEvent event);

  bool winsock_started_ = false;
  TcpLimits limits_;
  std::function<void()> events_waiting_;
  Socket listen_socket_;
  Event listen_event_ = nullptr;
  Event wake_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::thread thread_;

  std::mutex mutex_;  // guards what follows: the thread and the callers share it
  std::map<TcpClientId, Client> clients_;
  std::vector<TcpEvent> events_;
  TcpClientId next_id_ = 1;
};

}  // namespace orvalin::win32
