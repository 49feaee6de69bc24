// orvalin-sntp HOST [--port N] [--timeout MS] [--set]: asks one time server for the time,
// prints its stratum, the clock offset and the round-trip delay, and with --set steps
// the system clock by the offset (never by more than the worker's step limit: one server
// alone is not trusted for that).
#include <getopt.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "host_platform.h"
#include "timesync/sntp_client.h"
#include "timesync/step_limit.h"

namespace {

constexpr const char* kProgram = "orvalin-sntp";

// Exit statuses, also listed in --help.
enum Exit {
  kOk = 0,
  kNoAnswer = 1,
  kUsage = 2,
  kRejected = 3,
  kNameNotFound = 4,
  kClockNotSet = 5,
};

struct Options {
  std::string host;
  std::uint16_t port = 123;
  bool port_given = false;
  std::uint32_t timeout_ms = 5000;
  bool set_clock = false;
};

void PrintHelp() {
  std::printf(
      "Usage: %s HOST [--port N] [--timeout MS] [--set]\n"
      "Ask the SNTP server HOST for the time once and print its stratum, the offset of\n"
      "this machine's clock and the round-trip delay, in seconds. HOST is a name, an\n"
      "IPv4 or IPv6 address, or [IPV6-ADDRESS]:PORT.\n"
      "\n"
      "  --port N       UDP port of the server (default 123)\n"
      "  --timeout MS   how long to wait for the reply, in milliseconds (default 5000)\n"
      "  --set          also set the system clock by the offset, if it is no more\n"
      "                 than %.0f s; needs CAP_SYS_TIME\n"
      "                 (grant once: sudo setcap cap_sys_time+p %s)\n"
      "  -h, --help     show this help and exit\n"
      "  --version      show the version and exit\n"
      "\n"
      "Exit status: 0 success, 1 no answer, 2 usage error, 3 reply rejected,\n"
      "4 host name not found, 5 clock not set.\n",
      kProgram, orvalin::kStepLimitSeconds, kProgram);
}

int UsageError(const char* message, const char* argument) {
  std::fprintf(stderr, "%s: %s '%s'\n", kProgram, message, argument);
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
  return kUsage;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text, T lowest, T highest) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
      value > highest) {
    return std::nullopt;
  }
  return value;
}

// "[2001:db8::1]" or "[2001:db8::1]:123", the form of an IPv6 address with a port (RFC
// 3986): the address goes to `host`, the port, if any, to `port`. False, with the usage
// error reported, for a malformed one or a second port.
bool TakeBracketedHost(Options& options, int& exit_status) {
  const std::string text = options.host;
  const auto close = text.find(']');
  const std::string_view rest =
      close == std::string::npos ? std::string_view() : std::string_view(text).substr(close + 1);
  if (close == std::string::npos || close == 1 || (!rest.empty() && rest.front() != ':')) {
    exit_status = UsageError("invalid host", text.c_str());
    return false;
  }
  options.host = text.substr(1, close - 1);
  if (rest.empty())
    return true;
  const auto port = ParseNumber<std::uint16_t>(rest.substr(1), 1, 65535);
  if (!port) {
    exit_status = UsageError("invalid port", text.c_str());
    return false;
  }
  if (options.port_given && *port != options.port) {
    exit_status = UsageError("port given twice", text.c_str());
    return false;
  }
  options.port = *port;
  return true;
}

// The parsed options, or the exit status to end with.
std::optional<Options> ParseArguments(int argc, char** argv, int& exit_status) {
  enum { kPort = 1, kTimeout, kSet, kHelp, kVersion };
  static const option kLong[] = {{"port", required_argument, nullptr, kPort},
                                 {"timeout", required_argument, nullptr, kTimeout},
                                 {"set", no_argument, nullptr, kSet},
                                 {"help", no_argument, nullptr, kHelp},
                                 {"version", no_argument, nullptr, kVersion},
                                 {nullptr, 0, nullptr, 0}};
  Options options;
  opterr = 0;
  for (;;) {
    const int c = getopt_long(argc, argv, "h", kLong, nullptr);
    if (c == -1)
      break;
    switch (c) {
      case kPort:
        if (auto port = ParseNumber<std::uint16_t>(optarg, 1, 65535)) {
          options.port = *port;
          options.port_given = true;
          break;
        }
        exit_status = UsageError("invalid port", optarg);
        return std::nullopt;
      case kTimeout:
        if (auto ms = ParseNumber<std::uint32_t>(optarg, 1, 3600000)) {
          options.timeout_ms = *ms;
          break;
        }
        exit_status = UsageError("invalid time-out", optarg);
        return std::nullopt;
      case kSet:
        options.set_clock = true;
        break;
      case 'h':
      case kHelp:
        PrintHelp();
        exit_status = kOk;
        return std::nullopt;
      case kVersion:
        std::printf("%s (Orvalin) %s\n", kProgram, ORVALIN_VERSION);
        exit_status = kOk;
        return std::nullopt;
      default:
        exit_status = UsageError(
            optopt == kPort || optopt == kTimeout ? "option needs a value" : "unrecognised option",
            argv[optind - 1]);
        return std::nullopt;
    }
  }
  if (argc == optind) {
    std::fprintf(stderr, "%s: missing HOST\n", kProgram);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
    exit_status = kUsage;
    return std::nullopt;
  }
  if (argc - optind != 1) {
    exit_status = UsageError("unexpected argument", argv[argc - 1]);
    return std::nullopt;
  }
  options.host = argv[optind];
  if (!options.host.empty() && options.host.front() == '[' &&
      !TakeBracketedHost(options, exit_status)) {
    return std::nullopt;
  }
  return options;
}

int ExitFor(orvalin::SntpError error) {
  using orvalin::SntpError;
  if (error == SntpError::kNameNotFound)
    return kNameNotFound;
  if (orvalin::IsRejectedReply(error))
    return kRejected;
  return kNoAnswer;
}

}  // namespace

int main(int argc, char** argv) {
  int exit_status = kOk;
  const std::optional<Options> options = ParseArguments(argc, argv, exit_status);
  if (!options)
    return exit_status;

  const auto sockets = orvalin::sntp_tool::MakeSocketFactory();
  const auto clock = orvalin::sntp_tool::MakeClock();
  const auto clock_setter = orvalin::sntp_tool::MakeClockSetter();
  orvalin::CSNTPClient client(*sockets, *clock, *clock_setter);
  client.TimeoutMs = options->timeout_ms;

  orvalin::SntpReply reply;
  if (!client.Query(options->host, reply, options->port)) {
    const bool rejected = orvalin::IsRejectedReply(client.LastError());
    std::fprintf(stderr, "%s: %s port %u: %s%s\n", kProgram, options->host.c_str(), options->port,
                 rejected ? "reply rejected: " : "", client.LastErrorText().c_str());
    return ExitFor(client.LastError());
  }
  std::printf("server %s port %u: stratum %d\n", options->host.c_str(), options->port,
              reply.Stratum);
  std::printf("offset %+.6f s\n", reply.ClockOffset);
  std::printf("delay  %.6f s\n", orvalin::RoundTripDelay(reply));

  if (!options->set_clock)
    return kOk;
  if (!orvalin::MayStep({reply.ServerAddress, reply.ClockOffset}, std::nullopt)) {
    std::fprintf(stderr,
                 "%s: clock not set: a step of %+.3f s is more than %.0f s, and one server "
                 "alone is not trusted for that\n",
                 kProgram, reply.ClockOffset, orvalin::kStepLimitSeconds);
    return kClockNotSet;
  }
  const auto corrected = orvalin::NtpStamp::Now(*clock).AddSeconds(reply.ClockOffset);
  if (!client.SetSystemClock(corrected)) {
    std::fprintf(stderr, "%s: cannot set the clock: %s\n", kProgram,
                 client.LastErrorText().c_str());
    if (client.LastError() == orvalin::SntpError::kClockNotPermitted) {
      std::fprintf(stderr, "%s: %s\n", kProgram,
                   orvalin::sntp_tool::ClockPermissionHint(argv[0]).c_str());
    }
    return kClockNotSet;
  }
  std::printf("clock set\n");
  return kOk;
}
