// With TraceCat set, the poll written and the K3's reply go to the trace file in the
// order they crossed the line, with the line noise before a reply escaped; with TraceCat
// absent the file stays empty.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "fakes/fake_settings_store.h"
#include "k3_link_rig.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/trace_sink_posix.h"
#include "radio/cat_trace.h"
#include "radio/tracing_serial_port.h"
#include "settings/orvalin_app.h"

namespace orvalin::testing {
namespace {

// A trace file held open the way the main window holds it.
class OpenTraceFile {
 public:
  OpenTraceFile() {
    char name[] = "/tmp/orvalin-trace-XXXXXX";
    fd_ = mkstemp(name);
    path_ = name;
  }
  ~OpenTraceFile() {
    if (fd_ >= 0)
      close(fd_);
    std::filesystem::remove(path_);
  }
  int Descriptor() const { return fd_; }
  std::vector<std::string> Lines() const {
    std::ifstream in(path_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

 private:
  int fd_ = -1;
  std::string path_;
};

// The link of the program, traced as the main window traces it, with TraceCat as stored.
struct TracedLink {
  explicit TracedLink(std::optional<std::uint32_t> stored_trace_cat) {
    store.key_exists = true;
    if (stored_trace_cat)
      store.values["TraceCat"] = StoredValue{ValueType::kDword, {}, *stored_trace_cat};
    app.LoadSettings();
    trace.SetEnabled(app.settings.TraceCat != 0);
    trace.Start(sink);
    k3sim::Options options;
    options.initial.cw_speed = 27;
    rig = std::make_unique<K3LinkRig>(options);
    rig->on_receive = [this](const CatChunk& chunk) { TraceResponse(trace, chunk); };
  }

  // Two polls; line noise reaches the port before the second reply.
  void PollTwice() {
    ASSERT_TRUE(file.Descriptor() >= 0);
    ASSERT_TRUE(rig->Start());
    TracingSerialPort port(rig->port, trace);
    SendCat(port, "KS;");
    ASSERT_TRUE(rig->HandleResponses(1));
    ASSERT_TRUE(rig->sim.Inject("\r\n"));
    SendCat(port, "KS;");
    ASSERT_TRUE(rig->HandleResponses(1));
    // As at shutdown: the receive thread is joined before the trace stops.
    rig->receiver.Stop();
    trace.Stop();
  }

  FakeSettingsStore store;
  COrvalinApp app{store};
  posix::SystemClockPosix clock;
  OpenTraceFile file;
  posix::TraceSinkPosix sink{file.Descriptor()};
  CatTrace trace{clock};
  std::unique_ptr<K3LinkRig> rig;
};

TEST(CatTraceRecordsPollAndReply, TraceCatOneHoldsPollThenReplyInOrder) {
  TracedLink link(1);
  link.PollTwice();

  const std::vector<std::string> lines = link.file.Lines();
  const std::vector<std::string> bodies = {"> KS;", "< KS027;", "> KS;", "< \\r\\nKS027;"};
  ASSERT_EQ(lines.size(), bodies.size());
  const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )");
  for (std::size_t n = 0; n < lines.size(); ++n) {
    EXPECT_TRUE(std::regex_search(lines[n], stamp, std::regex_constants::match_continuous))
        << lines[n];
    EXPECT_EQ(lines[n].substr(25), bodies[n]);
  }
}

TEST(CatTraceRecordsPollAndReply, TraceCatAbsentLeavesTheFileEmpty) {
  TracedLink link(std::nullopt);
  link.PollTwice();
  EXPECT_EQ(link.app.settings.TraceCat, 0);
  EXPECT_TRUE(link.file.Lines().empty());
  EXPECT_EQ(lseek(link.file.Descriptor(), 0, SEEK_END), 0);
}

}  // namespace
}  // namespace orvalin::testing
