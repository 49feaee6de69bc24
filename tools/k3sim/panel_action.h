// What the operator does at the simulated K3's front panel, and its one-line text form
// (the --panel FIFO of orvalin-k3sim and the log use the same words):
//
//   vfo-a +25      turn the VFO A knob 25 Hz up (vfo-b for VFO B; "-" turns down)
//   rev press      press and hold REV (listen on VFO B)
//   rev release    let it go
//   ptt on         key the transmitter (foot switch or mic PTT)
//   ptt off        unkey it
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvalin::k3sim {

enum class PanelControl { kVfoA, kVfoB, kRev, kPtt };

struct PanelAction {
  PanelControl control = PanelControl::kVfoA;
  std::int64_t hz = 0;  // kVfoA, kVfoB: how far the knob turns, signed
  bool down = false;    // kRev, kPtt: pressed (true) or released
};

inline constexpr std::int64_t kMaxPanelTurnHz = 1'000'000'000;  // a sane bound on one turn
inline constexpr std::size_t kMaxPanelLine = 128;               // longer lines are refused whole

// The action a line names, or nullopt with `error` saying what is wrong with it.
// Surrounding blanks and a trailing CR are ignored.
std::optional<PanelAction> ParsePanelLine(std::string_view line, std::string& error);

// The line that names `action`: ParsePanelLine(Describe(a)) gives `a` back.
std::string Describe(const PanelAction& action);

}  // namespace orvalin::k3sim
