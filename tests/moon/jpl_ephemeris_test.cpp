#include "moon/jpl_ephemeris.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "jpl_test_file.h"
#include "platform/posix/mapped_file_posix.h"

namespace orvalin {
namespace {

using testing::JplTestFile;

constexpr const char* kDe405 = "/usr/share/wsjtx/JPLEPH";

void ExpectOnPath(const JplEphemeris& eph, const JplTestFile& file, double days) {
  MoonState s;
  ASSERT_TRUE(eph.Moon({file.start_jd, days}, s)) << days;
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(s.position[axis], file.Position(axis, days), 1e-8) << days << " " << axis;
    EXPECT_NEAR(s.velocity[axis], file.Velocity(axis, days), 1e-12) << days << " " << axis;
  }
}

TEST(JplEphemerisTest, ReadsTheMoonInEitherByteOrder) {
  for (const bool big : {false, true}) {
    JplTestFile file;
    file.big_endian = big;
    const auto bytes = file.Build();
    JplEphemeris eph;
    ASSERT_EQ(eph.Open(bytes), JplError::kNone) << big;
    EXPECT_EQ(eph.Layout().number, 999);
    EXPECT_EQ(eph.Layout().record_count, 3u);
    EXPECT_EQ(eph.Layout().record_doubles, file.RecordDoubles());
    EXPECT_EQ(eph.Layout().swap_bytes, big == (std::endian::native == std::endian::little));
    // Record and interval starts and ends, and points between them.
    for (const double days : {0.0, 0.1, 0.5, 0.75, 1.0, 1.5, 2.0, 2.2, 2.999, 3.0}) {
      ExpectOnPath(eph, file, days);
    }
  }
}

TEST(JplEphemerisTest, CoversItsSpanEndsIncluded) {
  JplTestFile file;
  const auto bytes = file.Build();
  JplEphemeris eph;
  ASSERT_EQ(eph.Open(bytes), JplError::kNone);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double fraction;
    bool covered;
  };
  for (const Case& c : {Case{0.0, true}, Case{3.0, true}, Case{-1e-9, false},
                        Case{3.0 + 1e-9, false}, Case{nan, false}}) {
    EXPECT_EQ(eph.Covers({file.start_jd, c.fraction}), c.covered) << c.fraction;
    MoonState s;
    EXPECT_EQ(eph.Moon({file.start_jd, c.fraction}, s), c.covered) << c.fraction;
  }
}

// Each case damages a good file in one way; Open must name the first rule broken.
TEST(JplEphemerisTest, RefusesDamagedFiles) {
  const JplTestFile good;
  struct Case {
    const char* name;
    std::function<void(JplTestFile&)> change_layout;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    JplError expected;
  };
  const auto none_layout = [](JplTestFile&) {};
  const auto none_bytes = [](std::vector<std::uint8_t>&) {};
  const auto put = [&good](std::size_t at, double v) {
    return [at, v, &good](std::vector<std::uint8_t>& b) { good.PutDouble(b, at, v); };
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"a few bytes", none_layout, [](auto& b) { b.resize(100); }, JplError::kTooShort},
      {"header only", none_layout, [&](auto& b) { b.resize(good.RecordBytes() * 2); },
       JplError::kSizeMismatch},
      {"last record cut", none_layout, [](auto& b) { b.pop_back(); }, JplError::kSizeMismatch},
      {"all zeros", none_layout, [](auto& b) { std::fill(b.begin(), b.end(), 0); },
       JplError::kUnknownByteOrder},
      {"step of zero", none_layout, put(2668, 0.0), JplError::kUnknownByteOrder},
      {"span not whole records", none_layout, put(2660, good.start_jd + 2.5), JplError::kBadSpan},
      {"end before start", none_layout, put(2660, good.start_jd - 3.0), JplError::kBadSpan},
      {"no Moon", [](JplTestFile& f) { f.moon_intervals = 0; }, none_bytes, JplError::kBadLayout},
      {"too many Moon coefficients",
       [](JplTestFile& f) { f.moon_coefficients = kMaxMoonCoefficients + 1; }, none_bytes,
       JplError::kBadLayout},
      {"records shorter than the header", none_layout,
       [&](auto& b) { good.PutInt(b, 2696 + 9 * 12, 3); }, JplError::kBadLayout},
      {"record date moved", none_layout, put(good.RecordBytes() * 3, good.start_jd + 2.0),
       JplError::kBadRecordDates},
      {"Moon far away", none_layout, put(good.MoonOffset(1, 0, 0, 0), 1e6),
       JplError::kMoonImplausible},
      {"coefficient not a number", none_layout, put(good.MoonOffset(2, 1, 2, 2), nan),
       JplError::kMoonImplausible},
      {"coefficient off by a metre", none_layout,
       put(good.MoonOffset(1, 1, 1, 2), good.c[1] / 32.0 + 0.001), JplError::kMoonDiscontinuous},
  };
  for (const Case& c : cases) {
    JplTestFile file;
    c.change_layout(file);
    auto bytes = file.Build();
    c.damage(bytes);
    JplEphemeris eph;
    EXPECT_EQ(eph.Open(bytes), c.expected) << c.name;
    EXPECT_FALSE(eph.IsOpen()) << c.name;
    MoonState s;
    EXPECT_FALSE(eph.Moon({good.start_jd, 0.5}, s)) << c.name;
  }
}

TEST(JplEphemerisTest, AFailedOpenClosesTheFileBefore) {
  JplTestFile file;
  const auto good = file.Build();
  auto bad = good;
  bad.resize(bad.size() - 8);
  JplEphemeris eph;
  ASSERT_EQ(eph.Open(good), JplError::kNone);
  EXPECT_EQ(eph.Open(bad), JplError::kSizeMismatch);
  EXPECT_FALSE(eph.Covers({file.start_jd, 0.5}));
}

// The DE405 file of the wsjtx-data package, when installed.
class De405Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDe405))
      GTEST_SKIP() << kDe405 << " not installed";
    MapError error;
    file_ = mapper_.Map(kDe405, error);
    ASSERT_TRUE(file_);
    ASSERT_EQ(eph_.Open(file_->Bytes()), JplError::kNone);
  }
  posix::FileMapperPosix mapper_;
  std::unique_ptr<MappedFile> file_;
  JplEphemeris eph_;
};

TEST_F(De405Test, HeaderDescribesTheFile) {
  const JplLayout& l = eph_.Layout();
  EXPECT_EQ(l.number, 405);
  EXPECT_EQ(l.record_doubles, 1018u);
  EXPECT_EQ(l.record_count, 457u);
  EXPECT_EQ(l.start_jd, 2451536.5);
  EXPECT_EQ(l.end_jd, 2466160.5);
  EXPECT_EQ(l.step_days, 32.0);
  EXPECT_EQ(l.moon.first, 441);
  EXPECT_EQ(l.moon.coefficients, 13);
  EXPECT_EQ(l.moon.intervals, 8);
}

TEST_F(De405Test, VelocityIsTheRateOfThePosition) {
  // Across a record boundary (day 3200) and inside intervals: the series' derivative
  // against a central difference over one second.
  const double h = 0.5 / 86400.0;
  struct Case {
    double whole_days, fraction;
  };
  for (const Case c :
       {Case{3200.0, -2 * h}, Case{3200.0, 2 * h}, Case{1234.0, 0.567}, Case{9876.0, 0.5432}}) {
    const double whole = 2451536.5 + c.whole_days;
    MoonState before, at, after;
    ASSERT_TRUE(eph_.Moon({whole, c.fraction - h}, before));
    ASSERT_TRUE(eph_.Moon({whole, c.fraction}, at));
    ASSERT_TRUE(eph_.Moon({whole, c.fraction + h}, after));
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(at.velocity[axis], after.position[axis] - before.position[axis], 1e-9)
          << c.whole_days << " " << c.fraction;
    }
  }
}

}  // namespace
}  // namespace orvalin
