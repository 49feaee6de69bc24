#include "timesync/sntp_client.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <memory>
#include <system_error>

#include "timesync/sntp_packet.h"

namespace orvalin {

bool CSNTPClient::Fail(SntpError error, std::string detail) {
  last_error_ = error;
  last_detail_ = std::move(detail);
  return false;
}

void CSNTPClient::ClearError() {
  last_error_ = SntpError::kNone;
  last_detail_.clear();
}

std::string CSNTPClient::LastErrorText() const {
  std::string text = SntpErrorText(last_error_);
  if (!last_detail_.empty())
    text += " (" + last_detail_ + ")";
  return text;
}

// Every return below lets `socket` go, which closes it.
bool CSNTPClient::Query(const std::string& host, SntpReply& reply, std::uint16_t port) {
  ClearError();
  const std::unique_ptr<UdpSocket> socket = sockets_.Create();
  if (!socket)
    return Fail(SntpError::kNoSocket);

  switch (socket->Connect(host, port)) {
    case ConnectStatus::kConnected:
      break;
    case ConnectStatus::kNameNotFound:
      return Fail(SntpError::kNameNotFound, socket->LastError());
    case ConnectStatus::kStopped:
      return Fail(SntpError::kStopped);
    case ConnectStatus::kFailed:
      return Fail(SntpError::kConnectFailed, socket->LastError());
  }

  const NtpStamp sent = NtpStamp::Now(clock_);
  const auto request = BuildSntpRequest(sent);
  if (!socket->Send(request))
    return Fail(SntpError::kSendFailed, socket->LastError());

  switch (socket->WaitReadable(std::chrono::milliseconds(TimeoutMs))) {
    case WaitStatus::kReadable:
      break;
    case WaitStatus::kTimedOut:
      return Fail(SntpError::kTimedOut);
    case WaitStatus::kStopped:
      return Fail(SntpError::kStopped);
    case WaitStatus::kError:
      return Fail(SntpError::kTimedOut, socket->LastError());
  }
  // T4 is taken as soon as the reply is there, before it is read.
  const NtpStamp destination = NtpStamp::Now(clock_);

  std::array<std::uint8_t, kSntpReplyAreaSize> area{};
  const long received = socket->Receive(area);
  if (received < 0)
    return Fail(SntpError::kReceiveFailed, socket->LastError());
  if (received == 0)
    return Fail(SntpError::kReceiveFailed, "empty datagram");

  const auto length = std::min(static_cast<std::size_t>(received), area.size());
  const SntpError verdict =
      ParseSntpReply(std::span<const std::uint8_t>(area.data(), length), sent, destination, reply);
  if (verdict != SntpError::kNone)
    return Fail(verdict, SntpCheckName(verdict));
  reply.ServerAddress = socket->PeerAddress();
  return true;
}

bool CSNTPClient::SetSystemClock(NtpStamp stamp) {
  ClearError();
  if (clock_setter_.SetUtc(stamp.ToSystemTime(clock_.NowUtc())))
    return true;
  const int error = clock_setter_.LastError();
  return Fail(error == EPERM ? SntpError::kClockNotPermitted : SntpError::kClockRefused,
              std::generic_category().message(error));
}

}  // namespace orvalin
