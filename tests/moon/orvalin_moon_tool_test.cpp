// Runs the built orvalin-moon as a user would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "moon/analytic_moon_model.h"
#include "moon/light_path.h"
#include "moon/moon_ephemeris.h"

namespace orvalin {
namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

class OrvalinMoonToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("orvalin_moon_tool_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Fifo() const {
    const std::string path = (dir_ / "fifo").string();
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  Outcome Run(const std::string& args, const std::string& input = "") {
    std::ofstream(dir_ / "in") << input;
    const std::string command = env_ + "'" + ORVALIN_MOON_TOOL + "' " + args + " <'" +
                                (dir_ / "in").string() + "' >'" + (dir_ / "out").string() +
                                "' 2>'" + (dir_ / "err").string() + "'";
    Outcome o;
    const int raw = std::system(command.c_str());
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = Slurp(dir_ / "out");
    o.err = Slurp(dir_ / "err");
    return o;
  }

  // Runs from here on take their settings from `text`, as the key's values in a settings
  // file of their own; returns the file.
  std::filesystem::path UseSettings(const std::string& text) {
    const std::filesystem::path config = dir_ / "config";
    std::filesystem::create_directories(config / "Q7zrv_Orvalin");
    const std::filesystem::path file = config / "Q7zrv_Orvalin" / "settings.reg";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin]\n"
        << text;
    env_ = "XDG_CONFIG_HOME='" + config.string() + "' ";
    return file;
  }

  static std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

 private:
  std::filesystem::path dir_;
  std::string env_;
};

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::stringstream s(text);
  for (std::string part; std::getline(s, part, by);)
    parts.push_back(part);
  return parts;
}

double Real(const std::string& text) {
  double v = 0.0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_TRUE(ec == std::errc() && ptr == text.data() + text.size()) << text;
  return v;
}

TEST_F(OrvalinMoonToolTest, ComputeCsvPrintsEveryResultExactly) {
  struct Row {
    int year, month, day;
    double ut_hours, lon, lat;
    const char* text;
  };
  const Row rows[] = {
      {2026, 12, 14, 16.0, 8.0, 45.4625, "2026,12,14,16.0,8.0,45.4625"},
      {2026, 12, 15, 1.0 / 3.0, -71.5, -33.25, "2026,12,15,0.3333333333333333,-71.5,-33.25"},
      {2000, 1, 1, 0.0, 0.0, 0.0, "2000,1,1,0,0,0"},
  };
  std::string input = "year,month,day,ut_hours,lon,lat\n";
  for (const Row& r : rows)
    input += std::string(r.text) + "\n";

  const Outcome o = Run("--compute-csv", input);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  const auto lines = Split(o.out, '\n');
  ASSERT_EQ(lines.size(), 4u) << o.out;
  EXPECT_EQ(lines[0],
            "year,month,day,ut_hours,lon,lat,topo_ra,topo_dec,lst,hour_angle,azimuth,"
            "elevation,gal_lon,gal_lat,range_rate,moon_distance,topo_range");

  CMoonEphemeris moon;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    const MoonSighting s = moon.Compute(r.year, r.month, r.day, r.ut_hours, r.lon, r.lat);
    const double want[11] = {s.topo_ra,    s.topo_dec,  s.lst,         s.hour_angle,
                             s.azimuth,    s.elevation, s.gal_lon,     s.gal_lat,
                             s.range_rate, s.distance,  moon.TopoRange};
    const auto fields = Split(lines[i + 1], ',');
    ASSERT_EQ(fields.size(), 17u) << lines[i + 1];
    EXPECT_EQ(fields[0], std::to_string(r.year));
    EXPECT_EQ(fields[1], std::to_string(r.month));
    EXPECT_EQ(fields[2], std::to_string(r.day));
    EXPECT_EQ(Real(fields[3]), r.ut_hours);
    EXPECT_EQ(Real(fields[4]), r.lon);
    EXPECT_EQ(Real(fields[5]), r.lat);
    for (int k = 0; k < 11; ++k)
      EXPECT_EQ(Real(fields[6 + k]), want[k]) << "column " << 6 + k;
  }
}

TEST_F(OrvalinMoonToolTest, ComputeCsvReportsABadRowByLineAndGoesOn) {
  const Outcome o = Run("--compute-csv",
                        "2026,12,14,16,8,45.4625\n"
                        "2026,13,14,16,8,45.4625\n"
                        "2026,12,14,16,8,45.4625\n");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("line 2"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("month 13"), std::string::npos) << o.err;
  const auto lines = Split(o.out, '\n');
  ASSERT_EQ(lines.size(), 3u) << o.out;  // header and the two good rows
  EXPECT_EQ(lines[1], lines[2]);
}

// Spreadsheets saving "CSV UTF-8" start the file with a byte order mark.
TEST_F(OrvalinMoonToolTest, ComputeCsvTakesAHeaderAfterAByteOrderMark) {
  const Outcome plain =
      Run("--compute-csv", "year,month,day,ut_hours,lon,lat\n2026,12,14,16,8,45\n");
  const Outcome marked =
      Run("--compute-csv", "\xEF\xBB\xBFyear,month,day,ut_hours,lon,lat\r\n2026,12,14,16,8,45\r\n");
  EXPECT_EQ(marked.status, 0) << marked.err;
  EXPECT_EQ(marked.err, "");
  EXPECT_EQ(marked.out, plain.out);
}

TEST_F(OrvalinMoonToolTest, UsageErrorsAndInformation) {
  struct Case {
    const char* args;
    int status;
    const char* in_out;  // expected in standard output
    const char* in_err;  // expected in standard error
  };
  const Case cases[] = {
      {"--at 2026-13-01T00:00:00Z", 2, "", "month 13"},
      {"--lat 95", 2, "", "--lat: 95 is out of range"},
      {"--at yesterday", 2, "", "invalid time 'yesterday'"},
      {"--from 2026-12-14T00:00Z --step 10", 2, "", "--from, --to and --step"},
      {"--from 2026-12-14T00:00Z --to 2026-12-14T01:00Z --step 0.001", 2, "",
       "less than one second"},
      {"--bogus", 2, "", "unknown option '--bogus'"},
      {"--height 300", 2, "", "belong to --precise"},
      {"--precise --ephemeris=", 2, "", "the file name is empty"},
      {"--compute-csv --precise", 2, "", "--compute-csv takes no other options"},
      {"--dx-grid JN4", 2, "", "--dx-grid: 'JN4' is not a 4- or 6-character Maidenhead locator"},
      {"--dx-grid SA00", 2, "", "'SA00' is not a 4- or 6-character"},
      {"--dx-grid", 2, "", "option '--dx-grid' needs a value"},
      {"--from 2026-12-14T00:00Z --to 2026-12-14T01:00Z --step 10 --mutual", 2, "",
       "--mutual needs the DX station (--dx-grid)"},
      {"--dx-grid JN45 --mutual", 2, "", "--mutual belong to a pass plan"},
      {"--compute-csv --dx-grid JN45", 2, "", "--compute-csv takes no other options"},
      {"--plot chart.pdf", 2, "", "--plot: 'chart.pdf' ends neither in .svg nor in .png"},
      {"--plot chart.svg --csv", 2, "", "--plot takes no --csv"},
      {"--plot chart.svg --doppler-mode fast", 2, "", "'fast' is none of echo, dx, moon"},
      {"--plot chart.svg --doppler-mode dx", 2, "", "needs the DX station (--dx-grid)"},
      {"--doppler-mode echo", 2, "", "--doppler-mode belongs to --plot"},
      {"--help", 0, "Usage: orvalin-moon", ""},
      {"--version", 0, "orvalin-moon (Orvalin) ", ""},
      // As with getopt: the first of --help and --version wins; a stray argument waits.
      {"--help --version", 0, "Usage: orvalin-moon", ""},
      {"--version --help", 0, "orvalin-moon (Orvalin) ", ""},
      {"stray --help", 0, "Usage: orvalin-moon", ""},
      {"--bogus --help", 2, "", "unknown option '--bogus'"},
      {"stray --lat 45", 2, "", "unexpected argument 'stray'"},
  };
  for (const Case& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.status, c.status) << c.args;
    EXPECT_NE(o.out.find(c.in_out), std::string::npos) << c.args << "\n" << o.out;
    EXPECT_NE(o.err.find(c.in_err), std::string::npos) << c.args << "\n" << o.err;
    EXPECT_EQ(c.status == 0 ? o.err : o.out, "") << c.args;
  }
}

TEST_F(OrvalinMoonToolTest, TableAtAnInstantShowsPositionAndDoppler) {
  const Outcome o = Run("--at 2026-12-14T16:00:00Z --lon 8.0 --lat 45.4625");
  ASSERT_EQ(o.status, 0) << o.err;
  for (const char* figure : {"186.116", "30.060", "-0.012387", "+107.1 Hz", "+856.8 Hz"}) {
    EXPECT_NE(o.out.find(figure), std::string::npos) << figure << "\n" << o.out;
  }
}

TEST_F(OrvalinMoonToolTest, PassPlanKeepsRowsAboveTheMinimumElevation) {
  const Outcome o =
      Run("--from 2026-12-14T00:00:00Z --to 2026-12-15T00:00:00Z --step 60 --min-el 25 --csv "
          "--freq 1296 --lon 8.0 --lat 45.4625");
  ASSERT_EQ(o.status, 0) << o.err;
  const auto lines = Split(o.out, '\n');
  ASSERT_EQ(lines[0], "time_utc,azimuth,elevation,range_rate,doppler_hz_1296mhz");
  ASSERT_EQ(lines.size(), 5u) << o.out;  // 14:00 to 17:00 at Milan
  EXPECT_EQ(lines[1].substr(0, 20), "2026-12-14T14:00:00Z");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_GE(Real(Split(lines[i], ',')[2]), 25.0) << lines[i];
  }
}

// The DX columns of the analytic theory, checked against it computed here for both stations.
TEST_F(OrvalinMoonToolTest, DxGridAddsTheDxStationAndItsDopplerToThePlan) {
  const Outcome o =
      Run("--from 2026-12-14T15:00:00Z --to 2026-12-14T21:00:00Z --step 30 --csv --freq 1296 "
          "--freq 10368 --lon 8.0 --lat 45.4625 --dx-grid fn20");
  ASSERT_EQ(o.status, 0) << o.err;
  const auto lines = Split(o.out, '\n');
  ASSERT_EQ(lines[0],
            "time_utc,azimuth,elevation,range_rate,doppler_hz_1296mhz,doppler_hz_10368mhz,"
            "dx_azimuth,dx_elevation,one_way_doppler_hz_1296mhz,dx_doppler_hz_1296mhz,"
            "one_way_doppler_hz_10368mhz,dx_doppler_hz_10368mhz");
  ASSERT_EQ(lines.size(), 13u) << o.out;  // 15:00 to 20:30, the Moon up at Milan
  CMoonEphemeris moon;
  constexpr double kC = 299792.458;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto f = Split(lines[i], ',');
    ASSERT_EQ(f.size(), 12u) << lines[i];
    const double hours = 15.0 + 0.5 * static_cast<double>(i - 1);
    const MoonSighting dx = moon.Compute(2026, 12, 14, hours, -75.0, 40.5);  // FN20's centre
    const MoonSighting me = moon.Compute(2026, 12, 14, hours, 8.0, 45.4625);
    EXPECT_NEAR(Real(f[6]), dx.azimuth, 1e-9) << lines[i];
    EXPECT_NEAR(Real(f[7]), dx.elevation, 1e-9) << lines[i];
    EXPECT_NEAR(Real(f[8]), -1296e6 * me.range_rate / kC, 1e-6) << lines[i];
    // The DX signal: down to me and up from the DX station, each leg with its light time.
    AnalyticMoonModel model(moon);
    const PathRates legs = PathRatesAt(model, 2026, 12, 14, hours, StationPlace{45.4625, 8.0, 0.0},
                                       GeoPosition{40.5, -75.0});
    EXPECT_NEAR(Real(f[9]), -1296e6 * (legs.heard_here + legs.heard_from_dx) / kC, 1e-6)
        << lines[i];
    EXPECT_NEAR(Real(f[11]), -10368e6 * (legs.heard_here + legs.heard_from_dx) / kC, 1e-5)
        << lines[i];
    // The echo is twice the one-way shift.
    EXPECT_NEAR(Real(f[4]), 2 * Real(f[8]), 1e-6) << lines[i];
  }
}

// --mutual: the minimum elevation holds at both ends; without it, at this station only.
TEST_F(OrvalinMoonToolTest, MutualAppliesTheMinimumElevationToBothStations) {
  const std::string plan =
      "--from 2026-12-14T00:00:00Z --to 2026-12-15T00:00:00Z --step 10 --csv --freq 1296 "
      "--lon 8.0 --lat 45.4625 --dx-grid FN20 --min-el 10";
  const Outcome mine = Run(plan);
  const Outcome both = Run(plan + " --mutual");
  ASSERT_EQ(mine.status, 0) << mine.err;
  ASSERT_EQ(both.status, 0) << both.err;
  const auto mine_lines = Split(mine.out, '\n');
  const auto both_lines = Split(both.out, '\n');
  ASSERT_GT(both_lines.size(), 2u);
  EXPECT_LT(both_lines.size(), mine_lines.size());
  bool dx_low_shown = false;
  for (std::size_t i = 1; i < mine_lines.size(); ++i)
    dx_low_shown = dx_low_shown || Real(Split(mine_lines[i], ',')[6]) < 10.0;
  EXPECT_TRUE(dx_low_shown);
  for (std::size_t i = 1; i < both_lines.size(); ++i) {
    const auto f = Split(both_lines[i], ',');
    EXPECT_GE(Real(f[2]), 10.0) << both_lines[i];
    EXPECT_GE(Real(f[6]), 10.0) << both_lines[i];
  }
}

TEST_F(OrvalinMoonToolTest, DxGridWithThePreciseModelInThePreciseColumnsManner) {
  if (!std::filesystem::exists("/usr/share/wsjtx/JPLEPH"))
    GTEST_SKIP() << "no DE405 file";
  const Outcome o =
      Run("--precise --height 300 --ephemeris /usr/share/wsjtx/JPLEPH --from 2026-12-14T16:00Z "
          "--to 2026-12-14T16:00Z --step 1 --csv --freq 1296 --lon 8.0 --lat 45.4625 "
          "--dx-grid FN20");
  ASSERT_EQ(o.status, 0) << o.err;
  const auto lines = Split(o.out, '\n');
  ASSERT_EQ(lines.size(), 2u) << o.out;
  EXPECT_EQ(lines[0],
            "time_utc,azimuth,elevation,range_rate,precise_range_rate,doppler_hz_1296mhz,"
            "precise_doppler_hz_1296mhz,difference_hz_1296mhz,dx_azimuth,dx_elevation,"
            "one_way_doppler_hz_1296mhz,precise_one_way_doppler_hz_1296mhz,dx_doppler_hz_1296mhz,"
            "precise_dx_doppler_hz_1296mhz");
  const auto f = Split(lines[1], ',');
  ASSERT_EQ(f.size(), 14u);
  // tests/data/precise_dx_reference.csv, from the independent evaluation; the DX signal by
  // the same generator's one-way legs at this instant (1640.84 Hz for the half echoes).
  EXPECT_NEAR(Real(f[9]), -0.515870, 1e-4);
  EXPECT_NEAR(Real(f[13]), 1640.7385, 0.05);
  EXPECT_NEAR(Real(f[11]), Real(f[6]) / 2, 1e-9);
}

// Tags open and close in order, and nothing stands outside the root: enough to show the
// writer's document is whole (the drawing's texts are escaped, so no '<' hides in them).
bool WellFormedXml(const std::string& text) {
  std::vector<std::string> open;
  std::size_t at = text.find("?>");
  if (text.rfind("<?xml ", 0) != 0 || at == std::string::npos)
    return false;
  bool rooted = false;
  for (at = text.find('<', at); at != std::string::npos; at = text.find('<', at + 1)) {
    const std::size_t end = text.find('>', at);
    if (end == std::string::npos)
      return false;
    const std::string tag = text.substr(at + 1, end - at - 1);
    if (tag.empty() || tag.find('<') != std::string::npos)
      return false;
    if (tag[0] == '/') {
      if (open.empty() || open.back() != tag.substr(1))
        return false;
      open.pop_back();
    } else if (tag.back() != '/') {
      if (open.empty() && rooted)
        return false;  // a second root
      open.push_back(tag.substr(0, tag.find(' ')));
      rooted = true;
    }
  }
  return rooted && open.empty();
}

TEST_F(OrvalinMoonToolTest, PlotWritesAWholeSvgAndAPng) {
  const std::string span =
      " --from 2026-12-14T12:00Z --to 2026-12-15T12:00Z --step 10 --lon 8.0 --lat 45.4625 "
      "--dx-grid FN20 --freq 1296";
  const std::string svg = ::testing::TempDir() + "orvalin_chart_" + std::to_string(::getpid());
  const Outcome o = Run("--plot " + svg + ".svg" + span);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
  const std::string text = Slurp(svg + ".svg");
  EXPECT_TRUE(WellFormedXml(text)) << text.substr(0, 400);
  EXPECT_NE(text.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  EXPECT_NE(text.find(">Moon from 45.46N 8.00E and FN20, 2026-12-14 12:00 UTC + 24 h</text>"),
            std::string::npos);
  EXPECT_NE(text.find(">Doppler, DX station's signal, 1296 MHz (Hz)</text>"), std::string::npos);
  EXPECT_NE(text.find(">both see the Moon</text>"), std::string::npos);

  const Outcome png = Run("--plot " + svg + ".png" + span);
  ASSERT_EQ(png.status, 0) << png.err;
  const std::string bytes = Slurp(svg + ".png");
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  const auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) |
           (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) |
           static_cast<unsigned char>(bytes[at + 3]);
  };
  EXPECT_EQ(be32(16), 1600u);
  EXPECT_EQ(be32(20), 840u);
  std::filesystem::remove(svg + ".svg");
  std::filesystem::remove(svg + ".png");

  const Outcome unwritable = Run("--plot /nonexistent/dir/chart.svg" + span);
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot write '/nonexistent/dir/chart.svg'"), std::string::npos);
}

// The station of the settings file, taken by the program's own rules and never written.
TEST_F(OrvalinMoonToolTest, StationFromTheSettingsFollowsTheProgramsRules) {
  const struct {
    const char* name;
    const char* stored;
    const char* same_as;
  } cases[] = {
      {"a stored place", "\"Latitudine\"=\"51,5\"\n\"Longitudine\"=\"-0.1\"\n",
       "--lon -0.1 --lat 51.5"},
      {"a latitude beyond a pole is the default",
       "\"Latitudine\"=\"91\"\n\"Longitudine\"=\"-0.1\"\n", "--lon -0.1 --lat 45.4625"},
      {"a longitude past the date line is the default",
       "\"Latitudine\"=\"51.5\"\n\"Longitudine\"=\"350\"\n", "--lon 8 --lat 51.5"},
      {"zero is the default", "\"Latitudine\"=\"0\"\n", "--lon 8 --lat 45.4625"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = UseSettings(c.stored);
    const std::string before = Slurp(file);
    const Outcome from_settings = Run("--at 2026-12-14T16:00:00Z");
    const Outcome given = Run(std::string("--at 2026-12-14T16:00:00Z ") + c.same_as);
    ASSERT_EQ(from_settings.status, 0) << from_settings.err;
    EXPECT_EQ(from_settings.out, given.out);
    EXPECT_EQ(Slurp(file), before);
  }
}

// A place taken from settings that hold the built-in one is said once on standard error,
// with where to set it; the figures still come on standard output.
TEST_F(OrvalinMoonToolTest, SaysWhenTheSettingsHoldTheBuiltInPlace) {
  const struct {
    const char* name;
    const char* stored;
    const char* args;
    bool notice;
  } cases[] = {
      {"nothing stored", "", "", true},
      {"the built-in place stored", "\"Latitudine\"=\"45.4625\"\n\"Longitudine\"=\"8\"\n", "",
       true},
      {"own place stored", "\"Latitudine\"=\"51.5\"\n\"Longitudine\"=\"-0.1\"\n", "", false},
      {"place given", "", "--lon -0.1 --lat 51.5", false},
      {"the built-in place given", "", "--lon 8 --lat 45.4625", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseSettings(c.stored);
    const Outcome o = Run(std::string("--at 2026-12-14T16:00:00Z ") + c.args);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("Azimuth"), std::string::npos) << o.out;
    if (!c.notice) {
      EXPECT_EQ(o.err, "");
      continue;
    }
    EXPECT_EQ(o.err,
              "orvalin-moon: the station position is the built-in default (45.4625 N, 8 E), not "
              "yours: set your latitude and longitude, or your locator, in Setup, or give --lat "
              "and --lon\n");
  }
}

TEST_F(OrvalinMoonToolTest, PreciseShowsBothModelsAndTheirDifference) {
  if (!std::filesystem::exists("/usr/share/wsjtx/JPLEPH"))
    GTEST_SKIP() << "no DE405 file";
  // Height and file given, so that the operator's settings play no part.
  const std::string precise = "--precise --height 0 --ephemeris /usr/share/wsjtx/JPLEPH ";
  const Outcome o = Run(precise + "--at 2026-12-14T16:00:00Z --lon 8.0 --lat 45.4625");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  for (const char* text : {"analytic theory and DE405", "+856.8", "+894.9", "-38.1 Hz"}) {
    EXPECT_NE(o.out.find(text), std::string::npos) << text << "\n" << o.out;
  }

  const Outcome plan = Run(precise +
                           "--from 2026-12-14T14:00Z --to 2026-12-14T16:00Z --step 60 --csv "
                           "--freq 1296 --lon 8.0 --lat 45.4625");
  ASSERT_EQ(plan.status, 0) << plan.err;
  const auto lines = Split(plan.out, '\n');
  ASSERT_EQ(lines.size(), 4u) << plan.out;
  EXPECT_EQ(lines[0],
            "time_utc,azimuth,elevation,range_rate,precise_range_rate,doppler_hz_1296mhz,"
            "precise_doppler_hz_1296mhz,difference_hz_1296mhz");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto f = Split(lines[i], ',');
    ASSERT_EQ(f.size(), 8u) << lines[i];
    EXPECT_NEAR(Real(f[5]) - Real(f[6]), Real(f[7]), 1e-9) << lines[i];
    EXPECT_LT(std::fabs(Real(f[7])), 10.0) << lines[i];  // 1.2 m/s is 10 Hz at 1296 MHz
  }
}

TEST_F(OrvalinMoonToolTest, PreciseFallsBackToTheAnalyticTheoryAndSaysWhy) {
  struct Case {
    std::string args;
    const char* reason;
    bool needs_file;
  };
  const Case cases[] = {
      {"--precise --ephemeris /nonexistent/JPLEPH --at 2026-12-14T16:00:00Z", "file not found",
       false},
      // Opening a FIFO must not wait for a writer.
      {"--precise --ephemeris " + Fifo() + " --at 2026-12-14T16:00:00Z", "not a regular file",
       false},
      {"--precise --ephemeris /usr/share/wsjtx/JPLEPH --at 2045-12-14T16:00:00Z",
       "date outside the file", true},
  };
  const bool have_file = std::filesystem::exists("/usr/share/wsjtx/JPLEPH");
  for (const Case& c : cases) {
    if (c.needs_file && !have_file)
      continue;
    const Outcome o = Run(c.args + " --lon 8.0 --lat 45.4625");
    EXPECT_EQ(o.status, 0) << c.args;
    EXPECT_NE(o.err.find(c.reason), std::string::npos) << c.args << "\n" << o.err;
    EXPECT_NE(o.out.find("Azimuth"), std::string::npos) << c.args << "\n" << o.out;
  }
}

}  // namespace
}  // namespace orvalin
