// One SNTP exchange with a time server, and the setting of the system clock.
//
// Query fails (false) when: no socket can be made; the host has no address; connect,
// send or receive fail; nothing readable arrives within TimeoutMs; Stop() was called
// (kStopped, at once, also while the name is being resolved); the reply breaks a rule of
// sntp_reply_checks.h (the clock is then never touched). SetSystemClock fails when the
// right to set the clock is not granted or the clock refuses the time. After a failure
// LastError() names the cause and LastErrorText() says it in words, with the platform's
// detail or, for a refused reply, the name of the check; after a success both are cleared.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/clock_setter.h"
#include "platform/udp_socket.h"
#include "timesync/sntp_error.h"
#include "timesync/time_client.h"

namespace orvalin {

class CSNTPClient : public TimeClient {
 public:
  CSNTPClient(UdpSocketFactory& sockets, const Clock& clock, ClockSetter& clock_setter)
      : sockets_(sockets), clock_(clock), clock_setter_(clock_setter) {}

  bool Query(const std::string& host, SntpReply& reply, std::uint16_t port) override;
  bool SetSystemClock(NtpStamp stamp) override;
  // Stops the socket factory: every socket it makes from now on fails at once too.
  void Stop() override { sockets_.Stop(); }

  SntpError LastError() const { return last_error_; }
  std::string LastErrorText() const;

  // How long Query waits for the reply.
  std::uint32_t TimeoutMs = 5000;

 private:
  bool Fail(SntpError error, std::string detail = {});
  void ClearError();

  UdpSocketFactory& sockets_;
  const Clock& clock_;
  ClockSetter& clock_setter_;
  SntpError last_error_ = SntpError::kNone;
  std::string last_detail_;
};

}  // namespace orvalin
