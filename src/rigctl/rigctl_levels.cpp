// The levels, functions, RIT and XIT offset and morse of the rig-control port: each a K3
// setting read from its report and written with its read-back (rigctl_server.h).
#include <cstdlib>

#include "radio/k3_commands.h"
#include "rigctl/rigctl_results.h"
#include "rigctl/rigctl_server.h"

namespace orvalin {
namespace {

namespace err = rigctl_error;
using rigctl_results::Fail;
using rigctl_results::Setting;
using rigctl_results::Values;

std::string Query(std::string_view query) {
  return std::string(query);
}

}  // namespace

RigctlServer::Outcome RigctlServer::GetLevel(const std::string& level) {
  const RadioReadings& r = radio_.link.Readings;
  if (level == "KEYSPD")
    return Read({kCwSpeed}, [&r] { return Values({std::to_string(*r.cw_speed.value)}); });
  if (level == "RFPOWER") {
    return Read({kRfPower},
                [&r] { return Values({RigctlRealText(PowerLevelOf(*r.power_watts.value))}); });
  }
  if (level == "STRENGTH") {
    return Read({kSMeter},
                [&r] { return Values({std::to_string(StrengthDbOf(*r.s_meter.value))}); });
  }
  if (level == "AGC") {
    return Read({kAgc}, [&r] {
      const auto agc = HamlibAgcOf(*r.agc.value);
      return agc ? Values({std::to_string(*agc)}) : Fail(err::kNotAvailable);
    });
  }
  return {false, Fail(err::kNotAvailable)};
}

RigctlServer::Outcome RigctlServer::SetLevel(TcpClientId id, Client& client,
                                             const std::string& level, const std::string& value) {
  if (level == "KEYSPD") {
    const auto wpm = RigctlInteger(value);
    if (!wpm || !IsKeyerSpeed(*wpm))
      return {false, Fail(err::kInvalid)};
    return Write(id, client, {{kCwSpeed, *wpm}},
                 Setting(k3::kSpeedSet, *wpm, 3) + Query(k3::kSpeedQuery));
  }
  if (level == "RFPOWER") {
    const auto real = RigctlReal(value);
    const auto watts = real ? PowerWattsOf(*real) : std::nullopt;
    if (!watts)
      return {false, Fail(err::kInvalid)};
    return Write(id, client, {{kRfPower, *watts}},
                 Setting(k3::kPowerSet, *watts, 3) + Query(k3::kPowerQuery));
  }
  if (level == "AGC") {
    const auto hamlib = RigctlInteger(value);
    const auto k3 = hamlib ? K3AgcOf(*hamlib) : std::nullopt;
    if (!k3)
      return {false, Fail(err::kInvalid)};
    return Write(id, client, {{kAgc, *k3}}, Setting(k3::kAgcSet, *k3, 3) + Query(k3::kAgcQuery));
  }
  return {false, Fail(err::kNotAvailable)};
}

RigctlServer::Outcome RigctlServer::GetFunction(const std::string& function) {
  const RadioReadings& r = radio_.link.Readings;
  if (function == "RIT")
    return Read({kRit}, [&r] { return Values({*r.rit.value ? "1" : "0"}); });
  if (function == "XIT")
    return Read({kXit}, [&r] { return Values({*r.xit.value ? "1" : "0"}); });
  return {false, Fail(err::kNotAvailable)};
}

RigctlServer::Outcome RigctlServer::SetFunction(TcpClientId id, Client& client,
                                                const std::string& function,
                                                const std::string& value) {
  const auto on = RigctlInteger(value);
  if (function != "RIT" && function != "XIT")
    return {false, Fail(err::kNotAvailable)};
  if (!on || (*on != 0 && *on != 1))
    return {false, Fail(err::kInvalid)};
  const bool rit = function == "RIT";
  return Write(id, client, {{rit ? kRit : kXit, *on}},
               Setting(rit ? k3::kRitSet : k3::kXitSet, *on, 1) +
                   Query(rit ? k3::kRitQuery : k3::kXitQuery));
}

RigctlServer::Outcome RigctlServer::SetOffset(TcpClientId id, Client& client,
                                              const std::string& hz) {
  const auto offset = RigctlInteger(hz);
  if (!offset || !IsRitOffset(*offset))
    return {false, Fail(err::kInvalid)};
  // RIT and XIT share the K3's one offset: "RO+0120;".
  const std::string sign = *offset < 0 ? "-" : "+";
  return Write(id, client, {{kRitOffset, *offset}},
               Setting(std::string(k3::kRitOffsetSet) + sign, std::abs(*offset), 4) +
                   Query(k3::kRitOffsetQuery));
}

RigctlServer::Outcome RigctlServer::SendMorse(TcpClientId id, Client& client,
                                              const std::string& text) {
  if (text.empty() || text.find(';') != std::string::npos)
    return {false, Fail(err::kInvalid)};
  std::string commands;
  for (std::size_t at = 0; at < text.size(); at += k3::kMaxKeyText)
    commands += std::string(k3::kKeyText) + text.substr(at, k3::kMaxKeyText) + ";";
  // The buffer query answers only once the K3 has taken the text; "?;" if it refused.
  return Write(id, client, {{kKeyer, 0, 1}}, commands + Query(k3::kKeyerQuery));
}

}  // namespace orvalin
