#include "moon/precise_moon.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "fakes/fake_file_mapper.h"
#include "jpl_test_file.h"
#include "platform/posix/mapped_file_posix.h"
#include "precise_moon_reference.h"

namespace orvalin {
namespace {

using testing::PreciseReference;
using testing::ReadPreciseReferences;

class PreciseDe405Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDefaultEphemerisFile)) {
      GTEST_SKIP() << kDefaultEphemerisFile << " not installed";
    }
    ASSERT_EQ(moon_.Open(mapper_, kDefaultEphemerisFile), PreciseStatus::kReady);
  }
  posix::FileMapperPosix mapper_;
  PreciseMoonModel moon_;
};

// The independent script's orientation differs by about 0.1 arcsecond (see its header):
// a few metres of station against the Moon, a tenth of a millimetre per second of range
// rate. The tolerances leave ten times that.
TEST_F(PreciseDe405Test, AgreesWithTheIndependentReference) {
  const auto rows = ReadPreciseReferences();
  ASSERT_EQ(rows.size(), 24u);
  for (const PreciseReference& r : rows) {
    SCOPED_TRACE(r.label + " " + std::to_string(r.year));
    moon_.SetStationHeight(r.height);
    ASSERT_EQ(moon_.Check(r.year, r.month, r.day, r.hours), PreciseStatus::kReady);
    const MoonSighting o = moon_.Compute(r.year, r.month, r.day, r.hours, r.longitude, r.latitude);
    EXPECT_NEAR(o.range_rate, r.range_rate, 1e-6);  // km/s: 0.07 Hz at 10 GHz
    EXPECT_NEAR(moon_.TopoRange, r.topo_range, 0.01);
    EXPECT_NEAR(o.distance, r.distance, 1e-5);
    EXPECT_NEAR(std::remainder(o.azimuth - r.azimuth, 360.0) * std::cos(r.elevation / 57.3), 0.0,
                1e-4);
    EXPECT_NEAR(o.elevation, r.elevation, 1e-4);
  }
}

TEST_F(PreciseDe405Test, UsableFromTheLightTimeAfterTheStartToTheEnd) {
  // The file runs from 1999-12-24 0h to 2040-01-07 0h TT; TT - UTC is 64.184 s at the start
  // and 69.184 s at the end.
  struct Case {
    int year, month, day;
    double hours;
    PreciseStatus status;
  };
  const Case cases[] = {
      {1999, 12, 23, 24.0 - (64.184 - 1.0) / 3600.0, PreciseStatus::kOutsideFile},
      {1999, 12, 23, 24.0 - (64.184 - 3.0) / 3600.0, PreciseStatus::kReady},
      {2040, 1, 6, 24.0 - 69.184 / 3600.0, PreciseStatus::kReady},
      {2040, 1, 6, 24.0 - (69.184 - 1.0) / 3600.0, PreciseStatus::kOutsideFile},
      {1990, 1, 1, 0.0, PreciseStatus::kOutsideFile},
      {2026, 13, 1, 0.0, PreciseStatus::kOutsideFile},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(moon_.Check(c.year, c.month, c.day, c.hours), c.status) << c.year;
  }
}

TEST_F(PreciseDe405Test, OutputsStayInTheirRanges) {
  for (const double longitude : {-180.0, -75.5, 0.0, 8.0, 179.999, 180.0}) {
    for (double hours = 0.0; hours < 24.0; hours += 1.7) {
      const MoonSighting o = moon_.Compute(2027, 3, 9, hours, longitude, 45.0);
      EXPECT_GE(o.lst, 0.0);
      EXPECT_LT(o.lst, 24.0);
      EXPECT_GE(o.hour_angle, -180.0);
      EXPECT_LE(o.hour_angle, 180.0);
      EXPECT_GE(o.azimuth, 0.0);
      EXPECT_LT(o.azimuth, 360.0);
      EXPECT_GE(o.gal_lon, 0.0);
      EXPECT_LT(o.gal_lon, 360.0);
      EXPECT_GE(o.topo_ra, 0.0);
      EXPECT_LT(o.topo_ra, 360.0);
    }
  }
}

TEST_F(PreciseDe405Test, HeightBringsTheStationCloserByItsSineOfElevation) {
  moon_.SetStationHeight(0.0);
  const MoonSighting low = moon_.Compute(2026, 12, 14, 16.0, 8.0, 45.4625);
  const double low_range = moon_.TopoRange;
  moon_.SetStationHeight(1000.0);
  const MoonSighting high = moon_.Compute(2026, 12, 14, 16.0, 8.0, 45.4625);
  EXPECT_NEAR(low_range - moon_.TopoRange, std::sin(low.elevation / 57.29577951308232), 1e-3);
  EXPECT_NEAR(high.distance, low.distance, 1e-6);
}

TEST_F(PreciseDe405Test, ComputeAllocatesNothing) {
  moon_.Compute(2026, 12, 14, 16.0, 8.0, 45.4625);
  testing::StartCountingAllocations();
  for (int i = 0; i < 300; ++i) {  // 150 s of ticks: the orientation is renewed on the way
    moon_.Compute(2026, 12, 14, 16.0 + i * 0.5 / 3600.0, 8.0, 45.4625);
  }
  EXPECT_EQ(testing::StopCountingAllocations(), 0);
}

// The precession-nutation matrix is kept for a minute; what that costs against a fresh one.
TEST_F(PreciseDe405Test, HeldOrientationMatchesAFreshOne) {
  moon_.Compute(2030, 6, 1, 12.0, -122.0, 37.5);
  const MoonSighting held = moon_.Compute(2030, 6, 1, 12.0 + 59.0 / 3600.0, -122.0, 37.5);
  PreciseMoonModel fresh_moon;
  ASSERT_EQ(fresh_moon.Open(mapper_, kDefaultEphemerisFile), PreciseStatus::kReady);
  const MoonSighting fresh = fresh_moon.Compute(2030, 6, 1, 12.0 + 59.0 / 3600.0, -122.0, 37.5);
  EXPECT_NEAR(held.range_rate, fresh.range_rate, 1e-10);
  EXPECT_NEAR(held.azimuth, fresh.azimuth, 1e-6);
  EXPECT_NEAR(held.elevation, fresh.elevation, 1e-6);
  EXPECT_NEAR(held.lst, fresh.lst, 1e-8);  // 0.5 milliarcsecond
}

// A synthetic file served from memory.
class PreciseOpenTest : public ::testing::Test {
 protected:
  testing::FakeFileMapper mapper_;
  PreciseMoonModel moon_;
  testing::JplTestFile file_;  // 2026-01-01 to 2026-01-04 TT
};

TEST_F(PreciseOpenTest, SaysWhyAFileCannotServe) {
  auto damaged = file_.Build();
  file_.PutDouble(damaged, file_.MoonOffset(1, 1, 0, 1), 12345.0);
  mapper_.files["good"] = file_.Build();
  mapper_.files["damaged"] = damaged;
  mapper_.files["empty"] = {};
  struct Case {
    const char* path;
    PreciseStatus status;
    JplError error;
  };
  for (const Case& c :
       {Case{"good", PreciseStatus::kReady, JplError::kNone},
        Case{"missing", PreciseStatus::kNoFile, JplError::kNone},
        Case{"empty", PreciseStatus::kNoFile, JplError::kNone},
        Case{"damaged", PreciseStatus::kDamagedFile, JplError::kMoonDiscontinuous}}) {
    EXPECT_EQ(moon_.Open(mapper_, "good"), PreciseStatus::kReady);
    EXPECT_EQ(moon_.Open(mapper_, c.path), c.status) << c.path;
    EXPECT_EQ(moon_.FileError(), c.error) << c.path;
    // The file opened before is closed whatever the outcome.
    EXPECT_EQ(moon_.Check(2026, 1, 2, 0.0), c.status) << c.path;
  }
}

TEST_F(PreciseOpenTest, ComputeWhereItCannotServeGivesNoNumbers) {
  mapper_.files["good"] = file_.Build();
  ASSERT_EQ(moon_.Open(mapper_, "good"), PreciseStatus::kReady);
  EXPECT_TRUE(std::isfinite(moon_.Compute(2026, 1, 2, 0.0, 8.0, 45.0).range_rate));
  const MoonSighting outside = moon_.Compute(2026, 1, 5, 0.0, 8.0, 45.0);
  for (const double v : {outside.topo_ra, outside.topo_dec, outside.lst, outside.hour_angle,
                         outside.azimuth, outside.elevation, outside.gal_lon, outside.gal_lat,
                         outside.range_rate, outside.distance, moon_.TopoRange}) {
    EXPECT_TRUE(std::isnan(v));
  }
  PreciseMoonModel never_opened;
  EXPECT_EQ(never_opened.Check(2026, 1, 2, 0.0), PreciseStatus::kNoFile);
  EXPECT_TRUE(std::isnan(never_opened.Compute(2026, 1, 2, 0.0, 8.0, 45.0).range_rate));
}

// On the synthetic path the Moon's geocentric velocity is known exactly; with the station
// at the Earth's centre (latitude 90, height -polar radius) the range rate is its radial part
// at the reflection.
TEST_F(PreciseOpenTest, RangeRateIsTakenWhenTheEchoWasReflected) {
  mapper_.files["good"] = file_.Build();
  ASSERT_EQ(moon_.Open(mapper_, "good"), PreciseStatus::kReady);
  moon_.SetStationHeight(-6356752.314245);
  const double hours = 12.0 - 69.184 / 3600.0;  // 2026-01-02 12h TT = day 1.5 of the file
  const MoonSighting o = moon_.Compute(2026, 1, 2, hours, 0.0, 90.0);
  const double light_days = moon_.TopoRange / 299792.458 / 86400.0;
  const double t = 1.5 - light_days;
  double radial = 0.0, r2 = 0.0;
  for (int axis = 0; axis < 3; ++axis) {
    radial += file_.Position(axis, t) * file_.Velocity(axis, t);
    r2 += file_.Position(axis, t) * file_.Position(axis, t);
  }
  EXPECT_NEAR(o.range_rate, radial / std::sqrt(r2), 1e-9);
  EXPECT_NEAR(o.distance, std::sqrt(r2), 1e-6);
  EXPECT_NEAR(moon_.TopoRange, std::sqrt(r2), 1e-6);
  // The path's radial acceleration makes the range rate at t itself differ measurably.
  double radial_at_t = 0.0;
  for (int axis = 0; axis < 3; ++axis) {
    radial_at_t += file_.Position(axis, 1.5) * file_.Velocity(axis, 1.5);
  }
  EXPECT_GT(std::fabs(o.range_rate - radial_at_t / std::sqrt(r2)), 1e-7);
}

// A synthetic file on disk, read by the real mapper.
class PreciseFileOnDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("orvalin_precise_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "JPLEPH").string();
    const auto bytes = file_.Build();
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  std::string path_;
  posix::FileMapperPosix mapper_;
  PreciseMoonModel moon_;
  testing::JplTestFile file_;  // 2026-01-01 to 2026-01-04 TT
};

// Another program cutting the file short (a shorter file copied over it) while the Moon is
// computed from it, as at every tick: the Moon stays as it was read, and the next Open
// checks the file afresh.
TEST_F(PreciseFileOnDiskTest, FileCutShortUnderneathChangesNothingUntilTheNextOpen) {
  ASSERT_EQ(moon_.Open(mapper_, path_), PreciseStatus::kReady);
  const MoonSighting before = moon_.Compute(2026, 1, 3, 6.0, 8.0, 45.0);
  ASSERT_TRUE(std::isfinite(before.range_rate));

  std::filesystem::resize_file(path_, 4096);  // the header record and a little more
  EXPECT_EQ(moon_.Check(2026, 1, 3, 6.0), PreciseStatus::kReady);
  const MoonSighting after = moon_.Compute(2026, 1, 3, 6.0, 8.0, 45.0);
  EXPECT_EQ(after.range_rate, before.range_rate);
  EXPECT_EQ(after.distance, before.distance);
  EXPECT_EQ(after.azimuth, before.azimuth);

  EXPECT_EQ(moon_.Open(mapper_, path_), PreciseStatus::kDamagedFile);
  EXPECT_EQ(moon_.FileError(), JplError::kSizeMismatch);
}

TEST_F(PreciseFileOnDiskTest, FifoOrFolderIsNotAFileAndDoesNotWait) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, dir_.string()}) {
    ASSERT_EQ(moon_.Open(mapper_, path_), PreciseStatus::kReady);
    EXPECT_EQ(moon_.Open(mapper_, path), PreciseStatus::kNotAFile) << path;
    EXPECT_EQ(moon_.Check(2026, 1, 2, 0.0), PreciseStatus::kNotAFile) << path;
  }
}

}  // namespace
}  // namespace orvalin
