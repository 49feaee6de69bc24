// One UDP exchange over Winsock with a responder on 127.0.0.1, and a stop that ends a wait
// at once.
#include "platform/win32/udp_socket_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace orvalin::win32 {
namespace {

using std::chrono::milliseconds;

// Answers each datagram with the same bytes, reversed, from 127.0.0.1.
class Responder {
 public:
  Responder() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    socket_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      char buffer[512];
      sockaddr_in from{};
      int from_length = sizeof from;
      const int got = recvfrom(socket_, buffer, sizeof buffer, 0,
                               reinterpret_cast<sockaddr*>(&from), &from_length);
      if (got > 0) {
        std::reverse(buffer, buffer + got);
        sendto(socket_, buffer, got, 0, reinterpret_cast<sockaddr*>(&from), from_length);
      }
    });
  }
  ~Responder() {
    closesocket(socket_);  // ends a recvfrom still waiting
    thread_.join();
    WSACleanup();
  }
  std::uint16_t port() const { return port_; }

 private:
  SOCKET socket_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

TEST(UdpSocketWin32Test, OneExchangeWithALoopbackPeer) {
  const Responder responder;
  UdpSocketFactoryWin32 factory;
  auto socket = factory.Create();
  ASSERT_EQ(socket->Connect("127.0.0.1", responder.port()), ConnectStatus::kConnected)
      << socket->LastError();
  EXPECT_EQ(socket->PeerAddress(), "127.0.0.1:" + std::to_string(responder.port()));
  const std::uint8_t query[] = {1, 2, 3, 4};
  ASSERT_TRUE(socket->Send(query));
  ASSERT_EQ(socket->WaitReadable(milliseconds(5000)), WaitStatus::kReadable);
  std::uint8_t answer[48] = {};
  ASSERT_EQ(socket->Receive(answer), 4);
  EXPECT_EQ(answer[0], 4);
  EXPECT_EQ(answer[3], 1);
  EXPECT_EQ(socket->WaitReadable(milliseconds(50)), WaitStatus::kTimedOut);
}

TEST(UdpSocketWin32Test, AStopEndsAWaitAtOnceAndForGood) {
  const Responder responder;
  UdpSocketFactoryWin32 factory;
  auto socket = factory.Create();
  ASSERT_EQ(socket->Connect("127.0.0.1", responder.port()), ConnectStatus::kConnected);
  std::thread stopper([&] {
    std::this_thread::sleep_for(milliseconds(100));
    factory.Stop();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(socket->WaitReadable(milliseconds(60000)), WaitStatus::kStopped);
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30))
      << "not the time-out";
  EXPECT_EQ(factory.Create()->Connect("127.0.0.1", responder.port()), ConnectStatus::kStopped);
}

TEST(UdpSocketWin32Test, IPv6Loopback) {
  UdpSocketFactoryWin32 factory;
  auto socket = factory.Create();
  if (socket->Connect("::1", 123) != ConnectStatus::kConnected)
    GTEST_SKIP() << "no IPv6 here: " << socket->LastError();
  EXPECT_EQ(socket->PeerAddress(), "[::1]:123");
}

}  // namespace
}  // namespace orvalin::win32
