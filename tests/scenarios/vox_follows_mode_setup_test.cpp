// A mode set-up ends with "VX;"; when the K3's VOX differs from the one wanted, the
// dispatcher turns it over once, and a second query finds it right (and turns nothing).
#include "k3_link_rig.h"

namespace orvalin::testing {
namespace {

struct VoxCase {
  const char* name;
  bool k3_vox;
  int wanted;
  bool k3_vox_after;
  int turns;  // "SWH09" commands the K3 received
};

class VoxFollowsModeSetup : public ::testing::TestWithParam<VoxCase> {};

TEST_P(VoxFollowsModeSetup, K3EndsWithWantedVox) {
  const VoxCase& c = GetParam();
  k3sim::Options options;
  options.initial.vox = c.k3_vox;
  K3LinkRig rig(options);
  ASSERT_TRUE(rig.Start());

  AskForVox(rig.state, rig.pacer, rig.clock, c.wanted);
  ASSERT_TRUE(rig.HandleResponses(1));
  // Reaches the K3 after any "SWH09;" the first answer drew; nobody asked for its answer.
  SendCat(rig.port, "VX;");
  ASSERT_TRUE(rig.HandleResponses(1));

  const k3sim::K3State k3 = rig.sim.Snapshot();
  EXPECT_EQ(k3.vox, c.k3_vox_after);
  EXPECT_EQ(std::count(k3.switches.begin(), k3.switches.end(), "SWH09"), c.turns);
}

INSTANTIATE_TEST_SUITE_P(Cases, VoxFollowsModeSetup,
                         ::testing::Values(VoxCase{"CwAfterSsb", false, 1, true, 1},
                                           VoxCase{"SsbAfterCw", true, 0, false, 1},
                                           VoxCase{"WsjtAfterCw", true, 1, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalin::testing
