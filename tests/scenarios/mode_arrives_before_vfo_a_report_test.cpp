// Split TX asks "MD;FA;": the mode response is handled before the VFO A report, so the
// split handling already has the VFO B mode command of the same request.
#include "k3_link_rig.h"

namespace orvalin::testing {
namespace {

class ModeSeenByReport : public FrequencyReportHandler {
 public:
  explicit ModeSeenByReport(const LinkState& state) : state_(state) {}
  void OnFrequencyA(std::string_view response, UtcNow) override {
    seen.push_back(std::string(response) + " with " + state_.LastModeCommand);
  }
  void OnFrequencyB(std::string_view, UtcNow) override {}
  void OnMode(std::string_view, UtcNow) override {}
  void OnRefusal(UtcNow) override {}
  std::vector<std::string> seen;

 private:
  const LinkState& state_;
};

TEST(ModeArrivesBeforeVfoAReport, SplitHandlingSeesTheReportedMode) {
  k3sim::Options options;
  options.initial.mode_a = 2;
  options.initial.vfo_a_hz = 1'296'050'000;
  options.chunk_bytes = 3;  // the answers straggle in
  K3LinkRig rig(options);
  ModeSeenByReport reports(rig.state);
  rig.report_handler = &reports;
  ASSERT_TRUE(rig.Start());

  SendCat(rig.port, "MD;FA;");
  ASSERT_TRUE(rig.HandleResponses(2));
  EXPECT_EQ(reports.seen, (std::vector<std::string>{"FA01296050000 with MD$2;"}));
}

}  // namespace
}  // namespace orvalin::testing
