// The front panel of the simulated K3: what the operator's hands change and what the K3
// then sends unasked.
#include <algorithm>

#include "k3sim/k3_facts.h"
#include "k3sim/k3_model.h"
#include "k3sim/k3_reports.h"

namespace orvalin::k3sim {

namespace {

// The knob moves in steps of the tuning rate: without FINE the VFO stays on 10 Hz.
std::int64_t Turned(const K3State& s, std::int64_t hz, std::int64_t turn) {
  std::int64_t to = std::clamp<std::int64_t>(hz + turn, 0, kMaxHz);
  if (!s.fine)
    to -= to % kNormalStepHz;
  return to;
}

// REV let go: the order a K3 (main processor 4.25, AI3) was seen to send.
std::string RevReleaseReports(const K3State& s) {
  const std::string vfos =
      NumberReport("FR", s.receive_vfo, 1) + NumberReport("FT", s.split ? 1 : 0, 1);
  return vfos + VfoAReport(s) + VfoBReport(s) + vfos;
}

}  // namespace

std::string K3Model::Operate(const PanelAction& action) {
  K3State& s = state_;
  const int ai = s.ai_mode;
  switch (action.control) {
    case PanelControl::kVfoA:
    case PanelControl::kVfoB: {
      const bool a = action.control == PanelControl::kVfoA;
      std::int64_t& vfo = a ? s.vfo_a_hz : s.vfo_b_hz;
      vfo = Turned(s, vfo, action.hz);
      if (ai == 1)
        return InfoReport(s);
      if (ai >= 2)
        return a ? VfoAReport(s) : VfoBReport(s);
      return {};
    }
    case PanelControl::kRev:
      if (s.rev_held == action.down)
        return {};
      s.rev_held = action.down;
      if (ai == 1)
        return InfoReport(s);
      if (ai >= 2)
        return action.down ? std::string(kError) + std::string(kError) : RevReleaseReports(s);
      return {};
    case PanelControl::kPtt:
      if (s.transmitting == action.down)
        return {};
      s.transmitting = action.down;
      return ai >= 2 ? InfoReport(s) : std::string();
  }
  return {};
}

}  // namespace orvalin::k3sim
