#include "rigctl/rigctl_reply.h"

namespace orvalin {
namespace {

std::string Report(int code) {
  return "RPRT " + std::to_string(code);
}

// A get answers with its values alone; a set, and any failure, with the report.
std::string DefaultReply(const RigctlResult& result) {
  if (result.code != rigctl_error::kOk || result.values.empty())
    return Report(result.code) + "\n";
  std::string text;
  for (const std::string& value : result.values)
    text += value + "\n";
  if (result.report_after_values)
    text += Report(result.code) + "\n";
  return text;
}

std::string ExtendedReply(const RigctlRequest& request, char separator,
                          const RigctlResult& result) {
  // The check of the VFO mode answers as Hamlib's clients expect, without a report.
  if (request.entry != nullptr && request.entry->command == RigctlCommand::kCheckVfo)
    return "ChkVFO: " + (result.values.empty() ? std::string("0") : result.values[0]) + "\n";
  std::string text =
      request.entry != nullptr ? std::string(request.entry->long_name) : request.name;
  text += ":";
  for (const std::string& argument : request.arguments)
    text += " " + argument;
  text += separator;
  if (result.code == rigctl_error::kOk) {
    for (std::size_t i = 0; i < result.values.size(); ++i) {
      const std::string_view key =
          !result.raw && request.entry != nullptr && i < request.entry->keys.size()
              ? request.entry->keys[i]
              : std::string_view{};
      if (!key.empty())
        text += std::string(key) + ": ";
      text += result.values[i];
      text += separator;
    }
  }
  return text + Report(result.code) + "\n";
}

}  // namespace

std::string FormatRigctlReply(const RigctlRequest& request, char separator,
                              const RigctlResult& result) {
  if (separator == 0)
    return DefaultReply(result);
  return ExtendedReply(request, separator, result);
}

}  // namespace orvalin
