#include "k3sim/command_pacer.h"

#include <algorithm>

namespace orvalin::k3sim {

CommandPacer::Result CommandPacer::Receive(K3Model& model, std::string_view bytes,
                                           Clock::time_point now) {
  Result result;
  if (waiting_.empty() && now >= free_at_) {
    // Idle, the K3 takes bytes as they come; once a command keeps it busy, the rest of
    // the burst goes to the input buffer as far as there is room.
    waiting_.assign(bytes);
    arrivals_.assign(bytes.size(), now);
    Run(model, now, result);
    if (waiting_.size() > capacity_) {
      result.lost = waiting_.substr(capacity_);
      waiting_.resize(capacity_);
      arrivals_.resize(capacity_);
    }
  } else {
    const std::size_t room = capacity_ - std::min(capacity_, waiting_.size());
    const std::size_t taken = std::min(room, bytes.size());
    waiting_.append(bytes.substr(0, taken));
    arrivals_.insert(arrivals_.end(), taken, now);
    result.lost = std::string(bytes.substr(taken));
    Run(model, now, result);
  }
  if (!result.lost.empty())
    model.CountLost(result.lost.size());
  return result;
}

CommandPacer::Result CommandPacer::Advance(K3Model& model, Clock::time_point now) {
  Result result;
  Run(model, now, result);
  return result;
}

std::optional<CommandPacer::Clock::time_point> CommandPacer::Due() const {
  if (waiting_.find(';') == std::string::npos)
    return std::nullopt;
  return free_at_;
}

// Runs complete commands from the buffer while the K3 is free; each starts when the one
// before it is done (or when it came, if later).
void CommandPacer::Run(K3Model& model, Clock::time_point now, Result& result) {
  for (;;) {
    const std::size_t end = waiting_.find(';');
    if (end == std::string::npos || now < free_at_)
      break;
    const Clock::time_point came = arrivals_[end];
    const Clock::time_point start = std::max(free_at_, came);
    auto exchanges = model.Receive(std::string_view(waiting_).substr(0, end + 1));
    waiting_.erase(0, end + 1);
    arrivals_.erase(arrivals_.begin(), arrivals_.begin() + static_cast<std::ptrdiff_t>(end + 1));
    for (Exchange& exchange : exchanges) {
      exchange.held = std::chrono::duration_cast<std::chrono::milliseconds>(start - came);
      if (exchange.held.count() > 0)
        model.CountQueued();
      free_at_ = start + exchange.busy;
      result.exchanges.push_back(std::move(exchange));
    }
  }
  // A command cut short goes on to the K3's own parser once nothing is ahead of it.
  if (waiting_.find(';') == std::string::npos && now >= free_at_ && !waiting_.empty()) {
    model.Receive(waiting_);
    waiting_.clear();
    arrivals_.clear();
  }
}

}  // namespace orvalin::k3sim
