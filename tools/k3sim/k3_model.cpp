#include "k3sim/k3_model.h"

#include <algorithm>

#include "k3sim/k3_command_table.h"
#include "k3sim/k3_facts.h"
#include "k3sim/k3_reports.h"

namespace orvalin::k3sim {

std::vector<Exchange> K3Model::Receive(std::string_view bytes) {
  std::vector<Exchange> done;
  bool info_changed = false;
  for (const char byte : bytes) {
    if (byte != ';') {
      if (pending_.size() < kMaxCommandBytes) {
        pending_ += byte;
      } else {
        overlong_ = true;
      }
      continue;
    }
    Exchange exchange{pending_, {}, {}, {}, {}};
    if (overlong_) {
      ++state_.commands;
      ++state_.unknown;
      state_.last_command = pending_;
      exchange.reply = kError;
    } else {
      exchange.reply = Run(pending_, exchange, info_changed);
    }
    done.push_back(std::move(exchange));
    pending_.clear();
    overlong_ = false;
  }
  const bool reported =
      std::any_of(done.begin(), done.end(), [](const Exchange& e) { return !e.report.empty(); });
  if (info_changed && state_.ai_mode == 1 && !reported)
    done.back().report = InfoReport(state_);
  return done;
}

std::string K3Model::Execute(std::string_view command) {
  Exchange ignored;
  bool info_changed = false;
  return Run(command, ignored, info_changed);
}

std::string K3Model::Run(std::string_view command, Exchange& exchange, bool& info_changed) {
  ++state_.commands;
  state_.last_command = std::string(command);
  // Busy with the held switch, the K3 takes no command.
  if (state_.rev_held) {
    ++state_.refused;
    return std::string(kError);
  }
  Effects effects;
  const auto reply = RunCommand(state_, command, effects);
  if (!reply) {
    ++state_.unknown;
    return std::string(kError);
  }
  exchange.busy = effects.busy;
  info_changed = info_changed || effects.info_changed;
  // A band change is reported in every auto-info mode (flagged as such from K22 on).
  if (effects.band_changed && state_.ai_mode >= 1)
    exchange.report = InfoReport(state_, true);
  return *reply;
}

}  // namespace orvalin::k3sim
