#include "radio/cat_pacer.h"

#include <cstdlib>
#include <utility>

#include "radio/k3_commands.h"
#include "radio/k3_reports.h"
#include "radio/send_cat.h"

namespace orvalin {
namespace {

// "SWTnn" (tap) or "SWHnn" (hold): the front panel's action runs in the K3.
bool IsSwitchCommand(std::string_view command) {
  return command.starts_with("SWT") || command.starts_with("SWH");
}

// "FA"/"FB" with eleven digits: a VFO set, which may change band.
bool IsVfoSet(std::string_view command) {
  return command.starts_with("FA") || command.starts_with("FB");
}

// `command` without its ";".
std::string_view Bare(std::string_view command) {
  return command.ends_with(';') ? command.substr(0, command.size() - 1) : command;
}

}  // namespace

CatPacer::CatPacer(SerialPort& port, EventLoop& loop, const LinkState& link)
    : port_(port), gap_(loop.CreateTimer([this] { OnTimer(); })), link_(link) {}

bool CatPacer::Send(std::string_view commands, Callback before_last_write) {
  if (commands.empty())
    return true;
  if (waiting_bytes_ + commands.size() > kMaxWaitingBytes)
    return false;
  waiting_bytes_ += commands.size();
  queue_.push_back(Item{std::string(commands), std::move(before_last_write)});
  Flush();
  return true;
}

void CatPacer::OnTimer() {
  gap_->Stop();
  Flush();
}

void CatPacer::Drop() {
  gap_->Stop();
  queue_.clear();
  written_ = 0;
  waiting_bytes_ = 0;
}

void CatPacer::Flush() {
  // A callback that sends more only queues it: this loop writes it in its turn.
  if (std::exchange(flushing_, true))
    return;
  while (!gap_->Running() && !queue_.empty()) {
    Item& item = queue_.front();
    const std::string_view rest = std::string_view(item.commands).substr(written_);
    // The run: every command up to and including the first that needs a gap.
    std::size_t end = 0;
    std::chrono::milliseconds gap{0};
    while (end < rest.size() && gap.count() == 0) {
      const std::size_t semicolon = rest.find(';', end);
      const std::size_t next = semicolon == std::string_view::npos ? rest.size() : semicolon + 1;
      gap = GapAfter(rest.substr(end, next - end));
      end = next;
    }
    const bool last = end == rest.size();
    // Moved out first: the callback may send more, which the queue then keeps after this.
    const std::string run(rest.substr(0, end));
    Callback before = last ? std::move(item.before_last_write) : Callback{};
    if (last) {
      queue_.pop_front();
      written_ = 0;
    } else {
      written_ += end;
    }
    waiting_bytes_ -= run.size();
    if (gap.count() > 0)
      gap_->Start(gap);
    if (before)
      before();
    SendCat(port_, run);
  }
  flushing_ = false;
}

std::chrono::milliseconds CatPacer::GapAfter(std::string_view command) const {
  const std::string_view bare = Bare(command);
  if (IsSwitchCommand(bare))
    return k3::kSwitchGap;
  if (IsVfoSet(bare)) {
    const auto hz = VfoFrequency(bare);
    if (hz && MayChangeBand(*hz))
      return k3::kBandChangeGap;
  }
  return std::chrono::milliseconds{0};
}

bool CatPacer::MayChangeBand(std::int64_t hz) const {
  for (const auto& known : {link_.Readings.vfo_a_hz.value, link_.Readings.vfo_b_hz.value}) {
    if (known && std::llabs(*known - hz) <= k3::kSameBandHz)
      return false;
  }
  return true;
}

}  // namespace orvalin
