// Hostile lines of a rig-control client through the parser and the whole server (fake
// listener, loop, clock and port): every line gets exactly one answer in the end, nothing
// crashes, and once the client is gone the transmitter is not keyed.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fakes/fake_clock.h"
#include "fakes/fake_event_loop.h"
#include "fakes/fake_serial_port.h"
#include "fakes/fake_tcp_listener.h"
#include "rigctl/rigctl_server.h"

namespace {

using namespace orvalin;

// The K3's state as reports give it, fresh at `now`.
void ReportAll(LinkState& link, UtcNow now) {
  for (const char* text : {"FA01296050000", "FB01296048000", "MD3", "MD$3", "BW0050", "BW$0050",
                           "FT1", "TQ0", "KS025"}) {
    TakeReport(text, now, link.Readings);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing::FakeTcpListener listener;
  testing::FakeEventLoop loop;
  testing::FakeClock clock;
  testing::FakeSerialPort port;
  port.Open("/dev/k3", 38400);
  LinkState link;
  DopplerState doppler;
  CatPacer pacer(port, loop, link);
  RigctlServer server(
      listener, loop, clock,
      RigctlRadio{link, doppler, pacer, port, [] { return false; }, [] { return false; }}, {});
  server.Apply(4532, "127.0.0.1");
  listener.Connect(1);
  loop.RunPending();

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 0;
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos)
      end = input.size();
    // The listener hands over no line longer than its limit.
    const std::string_view line = input.substr(start, std::min<std::size_t>(end - start, 1024));
    // Half the lines find fresh reports, half must wait for a poll that is never answered.
    if (lines % 2 == 0)
      ReportAll(link, clock.now);
    listener.Send(1, std::string(line));
    ++lines;
    loop.RunPending();
    clock.AdvanceMs(10);
    loop.Advance(std::chrono::milliseconds(10));
    start = end + 1;
  }
  // Every wait ends within its limit: a second a line, and a few more for the last write's
  // read-back and a transmit's tries.
  for (std::size_t i = 0; i < lines + 3 && listener.answers[1].size() < lines; ++i) {
    clock.AdvanceMs(1000);
    loop.Advance(std::chrono::milliseconds(1000));
  }
  const bool quit = !listener.closed.empty();
  if (!quit && listener.answers[1].size() != lines)
    __builtin_trap();
  listener.Disconnect(1);
  loop.RunPending();
  if (server.PttHolder() || !port.dying_gasp.empty())
    __builtin_trap();
  return 0;
}
