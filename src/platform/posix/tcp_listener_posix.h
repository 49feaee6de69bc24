// TcpListener on POSIX sockets: one thread polls the listening socket, every client and a
// wake-up pipe; all sockets are non-blocking, and each client's buffers are bounded by
// TcpLimits (platform/tcp_listener.h).
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "platform/tcp_listener.h"

namespace orvalin::posix {

class TcpListenerPosix final : public TcpListener {
 public:
  TcpListenerPosix() = default;
  ~TcpListenerPosix() override;  // Stop()
  TcpListenerPosix(const TcpListenerPosix&) = delete;
  TcpListenerPosix& operator=(const TcpListenerPosix&) = delete;

  std::string Start(const std::string& address, std::uint16_t port, const TcpLimits& limits,
                    std::function<void()> events_waiting) override;
  void TakeEvents(std::vector<TcpEvent>& events) override;
  void Answer(TcpClientId client, std::string_view bytes) override;
  void Close(TcpClientId client) override;
  void Stop() override;

 private:
  struct Client {
    int fd = -1;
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
  // Sends what the socket takes now, without waiting; leaves the rest (and any error).
  void SendWhatFits(Client& client);
  void CutLines(TcpClientId id, Client& client);
  void Drop(TcpClientId id, const std::string& why);
  void Push(TcpEvent event);
  void Wake();

  TcpLimits limits_;
  std::function<void()> events_waiting_;
  int listen_fd_ = -1;
  int wake_read_ = -1;
  int wake_write_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;

  std::mutex mutex_;  // guards what follows: the thread and the callers share it
  std::map<TcpClientId, Client> clients_;
  std::vector<TcpEvent> events_;
  TcpClientId next_id_ = 1;
};

}  // namespace orvalin::posix
