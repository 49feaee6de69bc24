#include "moon/moon_model_selector.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_file_mapper.h"
#include "jpl_test_file.h"

namespace orvalin {
namespace {

class StandInModel : public MoonModel {
 public:
  MoonSighting Compute(int, int, int, double, double, double) override { return {}; }
  double Range() const override { return 0.0; }
};

class MoonModelSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mapper_.files["good"] = testing::JplTestFile().Build();  // 2026-01-01 to 01-04 TT
    auto damaged = mapper_.files["good"];
    damaged.resize(damaged.size() / 2);
    mapper_.files["damaged"] = damaged;
  }
  // Which model serves 2026-01-`day` 0h, and the notice given.
  std::string Tick(bool wanted, int day, std::string_view& notice) {
    MoonModel& m = selector_.Select(wanted, 2026, 1, day, 0.0, notice);
    return &m == &analytic_ ? "analytic" : &m == &precise_ ? "precise" : "?";
  }
  testing::FakeFileMapper mapper_;
  StandInModel analytic_;
  PreciseMoonModel precise_;
  MoonModelSelector selector_{analytic_, precise_};
};

TEST_F(MoonModelSelectorTest, EachReasonIsGivenOnceWhileItLasts) {
  precise_.Open(mapper_, "good");
  struct Step {
    bool wanted;
    int day;
    const char* serves;
    std::string_view notice;
  };
  const std::string_view outside = PreciseFallbackText(PreciseStatus::kOutsideFile);
  const Step steps[] = {
      {false, 2, "analytic", ""},     {true, 2, "precise", ""},
      {true, 9, "analytic", outside}, {true, 9, "analytic", ""},
      {true, 10, "analytic", ""},     {true, 3, "precise", ""},
      {true, 9, "analytic", outside},  // after serving again, a new lapse is told
      {false, 9, "analytic", ""},     {true, 9, "analytic", outside},  // and after off and on
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    std::string_view notice = "stale";
    EXPECT_EQ(Tick(steps[i].wanted, steps[i].day, notice), steps[i].serves) << i;
    EXPECT_EQ(notice, steps[i].notice) << i;
  }
}

TEST_F(MoonModelSelectorTest, TellsWhyTheFileCannotServe) {
  struct Case {
    const char* path;
    PreciseStatus status;
  };
  for (const Case& c :
       {Case{"missing", PreciseStatus::kNoFile}, Case{"damaged", PreciseStatus::kDamagedFile}}) {
    precise_.Open(mapper_, c.path);
    std::string_view notice;
    EXPECT_EQ(Tick(true, 2, notice), "analytic") << c.path;
    EXPECT_EQ(notice, PreciseFallbackText(c.status)) << c.path;
    EXPECT_FALSE(notice.empty()) << c.path;
    EXPECT_EQ(Tick(true, 2, notice), "analytic") << c.path;
    EXPECT_TRUE(notice.empty()) << c.path;
  }
}

}  // namespace
}  // namespace orvalin
