// Keeps the link to the K3: opens the port and runs the receive thread on it, watches when
// the K3 last answered, and brings the link back by itself when the device goes away or
// the open failed.
//
// - Watch: every second (its own watch timer) the keeper counts the time since the
//   K3's last response, in whole quiet seconds (one with an answer in it is not quiet).
//   After kQuietBeforeQuery without one, and while nothing else waits
//   for the K3 (the pacer is idle, no speed poll is pending), it sends "ID;", which changes
//   nothing on the radio. After kSilentAfter without an answer the status says so; the
//   port stays open and Doppler Sync goes on stepping (the radio may still take commands).
// - Loss: the receive thread ends by itself when the device hangs up, fails with EIO or
//   reads end of file; the next watch tick joins it, closes the port, marks the link down
//   (LinkState::LinkDown) and tells LinkEvents::OnLinkLost.
// - Return: while the link is down (or the first open failed) the same port path is
//   opened again every kRetryPeriod, through the ComN link, so a stable by-id link
//   survives re-enumeration; with the same speed. Each try is one non-blocking open on the
//   user-interface thread. When it opens: the receive thread starts, the speed poll is
//   pending again (the window enables its controls as at the first link-up), and
//   LinkEvents::OnLinkBack runs.
//
// Every change of condition goes to the status line (StatusView, part kLinkStatusPart) at
// once, and to the CAT trace and standard error once per change (the open error's kind
// counts; the silent seconds do not). User-interface thread only.
#pragma once

#include <chrono>
#include <optional>
#include <utility>

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/port_locator.h"
#include "platform/serial_port.h"
#include "radio/cat_pacer.h"
#include "radio/cat_trace.h"
#include "radio/link_state.h"
#include "radio/link_status.h"
#include "radio/receive_loop.h"
#include "views/status_view.h"

namespace orvalin {

inline constexpr std::chrono::seconds kLinkWatchPeriod{1};
// An unplugged adapter is tried again this often: soon after it is back, yet rare enough
// that a missing device costs nothing.
inline constexpr std::chrono::seconds kRetryPeriod{2};
// Without any response for this long, the watch asks the K3 for its identity.
inline constexpr std::chrono::seconds kQuietBeforeQuery{3};
// Without any response for this long, the K3 counts as silent: three queries unanswered.
inline constexpr std::chrono::seconds kSilentAfter{10};

// What the window does when the link goes and comes back.
class LinkEvents {
 public:
  virtual ~LinkEvents() = default;
  virtual void OnLinkLost() = 0;
  virtual void OnLinkBack() = 0;
};

class LinkKeeper {
 public:
  // Every reference must outlive the keeper; `port` is the traced port all commands go
  // through. `deliver` runs on the receive thread with each response (ReceiveThread::Start).
  LinkKeeper(SerialPort& port, const PortLocator& ports, const Clock& clock, EventLoop& loop,
             CatTrace& trace, LinkState& link, const CatPacer& pacer, StatusView& status,
             LinkEvents& events, ReceiveThread::Deliver deliver);
  LinkKeeper(const LinkKeeper&) = delete;
  LinkKeeper& operator=(const LinkKeeper&) = delete;
  ~LinkKeeper() { Stop(); }

  // Opens port number `com` at `baud` (kept for every later try) and starts the watch.
  // True when the port opened; otherwise the status says why and the tries go on.
  bool Start(int com, int baud);
  // Any response of the K3, refusals included: it is there.
  void OnAnswer();
  // Stops the watch, joins the receive thread and closes the port. Safe to call twice.
  void Stop();

  const LinkStatus& Status() const { return status_; }

 private:
  // The watch timer.
  void OnTimer();
  bool TryOpen();
  void Lose();
  void Watch();
  // Shows the status; traces and prints it when `condition` (or the open error) is new.
  void Enter(LinkCondition condition);

  SerialPort& port_;
  const PortLocator& ports_;
  const Clock& clock_;
  std::unique_ptr<Timer> watch_;
  CatTrace& trace_;
  LinkState& link_;
  const CatPacer& pacer_;
  StatusView& status_view_;
  LinkEvents& events_;
  ReceiveThread::Deliver deliver_;
  ReceiveThread receive_;
  LinkStatus status_;
  // What was last traced and printed: the condition and, when the open failed, why.
  std::optional<std::pair<LinkCondition, OpenFailure>> logged_;
  bool started_ = false;
  std::chrono::seconds since_answer_{0};  // whole watch periods without an answer
  bool answered_ = false;                 // an answer came since the last watch tick
  std::chrono::seconds since_query_{0};
  std::chrono::seconds since_try_{0};
};

}  // namespace orvalin
