#include "radio/link_keeper.h"

#include <cstdio>
#include <utility>

#include "radio/k3_commands.h"
#include "radio/send_cat.h"

namespace orvalin {

LinkKeeper::LinkKeeper(SerialPort& port, const PortLocator& ports, const Clock& clock,
                       EventLoop& loop, CatTrace& trace, LinkState& link, const CatPacer& pacer,
                       StatusView& status, LinkEvents& events, ReceiveThread::Deliver deliver)
    : port_(port),
      ports_(ports),
      clock_(clock),
      watch_(loop.CreateTimer([this] { OnTimer(); })),
      trace_(trace),
      link_(link),
      pacer_(pacer),
      status_view_(status),
      events_(events),
      deliver_(std::move(deliver)) {}

bool LinkKeeper::Start(int com, int baud) {
  status_.com = com;
  status_.baud = baud;
  started_ = true;
  watch_->Start(kLinkWatchPeriod);
  return TryOpen();
}

bool LinkKeeper::TryOpen() {
  since_try_ = std::chrono::seconds{0};
  status_.route = ports_.Route(status_.com);
  if (!port_.Open(status_.route.device, status_.baud)) {
    link_.LinkDown = true;
    const OpenError error = port_.LastOpenError();
    // A device that went away is missing until it is back: said once, as its loss. Any
    // other reason (it came back without permission, another program took it) is news.
    if (status_.condition == LinkCondition::kLost && error.kind == OpenFailure::kMissing)
      return false;
    status_.error = error;
    Enter(LinkCondition::kOpenFailed);
    return false;
  }
  status_.error = {};
  link_.LinkDown = false;
  link_.SpeedPolling.OnPortOpened();
  since_answer_ = since_query_ = std::chrono::seconds{0};
  answered_ = false;
  receive_.Start(port_, clock_, deliver_);
  Enter(LinkCondition::kWaiting);
  return true;
}

void LinkKeeper::OnTimer() {
  if (!started_)
    return;
  if (!link_.LinkDown && !receive_.Running()) {
    Lose();
    return;
  }
  if (link_.LinkDown) {
    since_try_ += kLinkWatchPeriod;
    if (since_try_ >= kRetryPeriod && TryOpen())
      events_.OnLinkBack();
    return;
  }
  Watch();
}

void LinkKeeper::Watch() {
  // A second with an answer in it is not a quiet one: so the K3 counts as quiet only after
  // whole seconds without a word, and the "FA;" asked every 2 to 2.5 s keeps it from "ID;".
  if (!std::exchange(answered_, false))
    since_answer_ += kLinkWatchPeriod;
  since_query_ += kLinkWatchPeriod;
  if (since_answer_ >= kQuietBeforeQuery && since_query_ >= kQuietBeforeQuery && pacer_.Idle() &&
      !link_.SpeedPolling.Pending()) {
    since_query_ = std::chrono::seconds{0};
    SendCat(port_, k3::kIdentityQuery);
  }
  if (since_answer_ >= kSilentAfter) {
    status_.silent_seconds = static_cast<int>(since_answer_.count());
    Enter(LinkCondition::kSilent);
  }
}

void LinkKeeper::OnAnswer() {
  since_answer_ = std::chrono::seconds{0};
  answered_ = true;
  if (!link_.LinkDown && status_.condition != LinkCondition::kAnswering)
    Enter(LinkCondition::kAnswering);
}

void LinkKeeper::Lose() {
  // The thread has ended by itself; joining it is immediate.
  receive_.Stop();
  port_.Close();
  link_.LinkDown = true;
  link_.SpeedPolling.OnLinkLost();
  since_try_ = std::chrono::seconds{0};
  status_.error = {};
  Enter(LinkCondition::kLost);
  events_.OnLinkLost();
}

void LinkKeeper::Stop() {
  watch_->Stop();
  started_ = false;
  // The reader is joined before the port closes, so it never reads a closed descriptor.
  receive_.Stop();
  port_.Close();
}

void LinkKeeper::Enter(LinkCondition condition) {
  status_.condition = condition;
  const std::string text = LinkStatusText(status_);
  status_view_.SetStatus(kLinkStatusPart, text);
  const std::pair<LinkCondition, OpenFailure> now{condition, status_.error.kind};
  if (logged_ == now)
    return;
  logged_ = now;
  trace_.Record(TraceDirection::kNote, text);
  std::fprintf(stderr, "orvalin: %s\n", text.c_str());
}

}  // namespace orvalin
