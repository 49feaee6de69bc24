// A TCP listener that tests drive: they connect clients, send lines and close them; the
// answers and closes the server gives are recorded per client.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/tcp_listener.h"

namespace orvalin::testing {

class FakeTcpListener : public TcpListener {
 public:
  std::string Start(const std::string& address, std::uint16_t port, const TcpLimits& limits,
                    std::function<void()> events_waiting) override {
    if (!start_error.empty())
      return start_error;
    listening = true;
    started_address = address;
    started_port = port;
    started_limits = limits;
    events_waiting_ = std::move(events_waiting);
    return {};
  }
  void TakeEvents(std::vector<TcpEvent>& events) override {
    for (auto& event : waiting_)
      events.push_back(std::move(event));
    waiting_.clear();
  }
  void Answer(TcpClientId client, std::string_view bytes) override {
    answers[client].emplace_back(bytes);
  }
  void Close(TcpClientId client) override { closed.push_back(client); }
  void Stop() override {
    listening = false;
    ++stops;
    waiting_.clear();
  }

  // What a client does; the server hears of it through the callback, as from the thread.
  void Connect(TcpClientId client) {
    Push({TcpEventKind::kConnected, client, "127.0.0.1:" + std::to_string(40000 + client)});
  }
  void Send(TcpClientId client, std::string line) {
    Push({TcpEventKind::kLine, client, std::move(line)});
  }
  void Disconnect(TcpClientId client) {
    Push({TcpEventKind::kClosed, client, "closed by the client"});
  }

  // The answers of `client` so far, in one text.
  std::string AnswersOf(TcpClientId client) const {
    std::string text;
    if (const auto found = answers.find(client); found != answers.end()) {
      for (const auto& answer : found->second)
        text += answer;
    }
    return text;
  }

  std::string start_error;  // what Start returns
  bool listening = false;
  std::string started_address;
  std::uint16_t started_port = 0;
  TcpLimits started_limits{};
  int stops = 0;
  std::map<TcpClientId, std::vector<std::string>> answers;
  std::vector<TcpClientId> closed;

 private:
  void Push(TcpEvent event) {
    const bool first = waiting_.empty();
    waiting_.push_back(std::move(event));
    if (first && events_waiting_)
      events_waiting_();
  }
  std::function<void()> events_waiting_;
  std::vector<TcpEvent> waiting_;
};

}  // namespace orvalin::testing
