#include "cli_options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "utc_text.h"

namespace orvalin::moon_tool {
namespace {

// More rows than anyone reads; keeps a mistyped step from flooding the terminal.
constexpr std::int64_t kMaxPlanRows = 1000000;

bool ParseReal(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Checks one option's value; the message names the option.
class Reader {
 public:
  explicit Reader(std::string& error) : error_(error) {}

  bool Real(std::string_view option, std::string_view text, double low, double high,
            double& value) {
    if (!ParseReal(text, value)) {
      return Fail(std::string(option) + ": '" + std::string(text) + "' is not a number");
    }
    if (value < low || value > high) {
      return Fail(std::string(option) + ": " + std::string(text) + " is out of range (" +
                  Number(low) + " to " + Number(high) + ")");
    }
    return true;
  }

  bool Time(std::string_view option, std::string_view text, std::int64_t& seconds) {
    std::string why;
    if (ParseUtcTime(text, seconds, why))
      return true;
    return Fail(std::string(option) + ": invalid time '" + std::string(text) + "': " + why);
  }

  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

 private:
  static std::string Number(double v) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
  }
  std::string& error_;
};

}  // namespace

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Options options;
  Reader read(error);
  bool compute_csv = false, has_from = false, has_to = false, has_step = false;
  bool has_min_el = false, has_ephemeris = false, has_height = false;
  double step_minutes = 0.0;
  // As with getopt, a stray argument is an error only when no --help or --version follows.
  std::optional<std::string> stray;

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inline_value;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name.resize(eq);
    }
    const auto flag = [&]() {
      if (inline_value)
        return read.Fail("option '" + name + "' takes no value");
      return true;
    };
    std::string value;
    const auto take_value = [&]() {
      if (inline_value) {
        value = *inline_value;
        return true;
      }
      if (i + 1 >= args.size())
        return read.Fail("option '" + name + "' needs a value");
      value = args[++i];
      return true;
    };

    bool ok = true;
    if (name == "--help" || name == "-h") {
      if (!flag())
        return std::nullopt;
      options.mode = Mode::kHelp;
      return options;
    } else if (name == "--version") {
      if (!flag())
        return std::nullopt;
      options.mode = Mode::kVersion;
      return options;
    } else if (name == "--at") {
      std::int64_t t = 0;
      ok = take_value() && read.Time(name, value, t);
      options.at = t;
    } else if (name == "--lon") {
      double v = 0.0;
      ok = take_value() && read.Real(name, value, -180.0, 180.0, v);
      options.longitude = v;
    } else if (name == "--lat") {
      double v = 0.0;
      ok = take_value() && read.Real(name, value, -90.0, 90.0, v);
      options.latitude = v;
    } else if (name == "--freq") {
      double v = 0.0;
      ok = take_value() && read.Real(name, value, 0.001, 1e6, v);
      options.frequencies_mhz.push_back(v);
    } else if (name == "--from") {
      ok = take_value() && read.Time(name, value, options.from);
      has_from = true;
    } else if (name == "--to") {
      ok = take_value() && read.Time(name, value, options.to);
      has_to = true;
    } else if (name == "--step") {
      // At least one second; at most about 19 years.
      ok = take_value() && read.Real(name, value, 0.0, 1e7, step_minutes);
      if (ok && !(step_minutes * 60.0 >= 0.5)) {
        ok = read.Fail("--step: " + value + " minutes is less than one second");
      }
      has_step = true;
    } else if (name == "--min-el") {
      ok = take_value() && read.Real(name, value, -90.0, 90.0, options.min_elevation);
      has_min_el = true;
    } else if (name == "--dx-grid") {
      ok = take_value();
      const auto centre = ok ? LocatorCentre(value) : std::nullopt;
      if (ok && !centre) {
        ok = read.Fail("--dx-grid: '" + value +
                       "' is not a 4- or 6-character Maidenhead locator (e.g. JN45 or JN45fl)");
      }
      if (ok) {
        const auto first = value.find_first_not_of(' ');
        options.dx =
            DxStation{value.substr(first, value.find_last_not_of(' ') - first + 1), *centre};
      }
    } else if (name == "--plot") {
      ok = take_value();
      const auto dot = value.rfind('.');
      const std::string extension = dot == std::string::npos ? "" : value.substr(dot);
      if (ok && extension != ".svg" && extension != ".png")
        ok = read.Fail("--plot: '" + value + "' ends neither in .svg nor in .png");
      options.plot_file = value;
    } else if (name == "--doppler-mode") {
      ok = take_value();
      if (ok && value == "echo") {
        options.doppler_mode = DopplerMode::kOwnEcho;
      } else if (ok && value == "dx") {
        options.doppler_mode = DopplerMode::kDx;
      } else if (ok && value == "moon") {
        options.doppler_mode = DopplerMode::kConstantOnMoon;
      } else if (ok && value == "full") {
        options.doppler_mode = DopplerMode::kFullToDx;
      } else if (ok && value == "none") {
        options.doppler_mode = DopplerMode::kNone;
      } else if (ok) {
        ok = read.Fail("--doppler-mode: '" + value + "' is none of echo, dx, moon, full, none");
      }
    } else if (name == "--mutual") {
      ok = flag();
      options.mutual = true;
    } else if (name == "--csv") {
      ok = flag();
      options.csv = true;
    } else if (name == "--precise") {
      ok = flag();
      options.precise = true;
    } else if (name == "--ephemeris") {
      ok = take_value();
      if (ok && value.empty())
        ok = read.Fail("--ephemeris: the file name is empty");
      options.ephemeris_file = value;
      has_ephemeris = true;
    } else if (name == "--height") {
      double v = 0.0;
      ok = take_value() && read.Real(name, value, -500.0, 9000.0, v);
      options.height = v;
      has_height = true;
    } else if (name == "--compute-csv") {
      ok = flag();
      compute_csv = true;
    } else if (name.rfind("-", 0) == 0 && name != "-") {
      ok = read.Fail("unknown option '" + name + "'");
    } else if (!stray) {
      stray = name;
    }
    if (!ok)
      return std::nullopt;
  }
  if (stray) {
    read.Fail("unexpected argument '" + *stray + "'");
    return std::nullopt;
  }

  const bool plan = has_from || has_to || has_step;
  if (options.mutual && !options.dx) {
    read.Fail("--mutual needs the DX station (--dx-grid)");
    return std::nullopt;
  }
  if (options.doppler_mode && !options.plot_file) {
    read.Fail("--doppler-mode belongs to --plot");
    return std::nullopt;
  }
  if (options.doppler_mode && NeedsDxStation(*options.doppler_mode) && !options.dx) {
    read.Fail(std::string("--doppler-mode ") +
              (*options.doppler_mode == DopplerMode::kDx ? "dx" : "full") +
              " needs the DX station (--dx-grid)");
    return std::nullopt;
  }
  if (options.plot_file && (options.csv || has_min_el || options.mutual || options.at)) {
    read.Fail("--plot takes no --csv, --min-el, --mutual or --at (its span is --from, --to)");
    return std::nullopt;
  }
  if ((has_ephemeris || has_height) && !options.precise) {
    read.Fail("--ephemeris and --height belong to --precise");
    return std::nullopt;
  }
  if (compute_csv) {
    if (plan || options.at || options.longitude || options.latitude ||
        !options.frequencies_mhz.empty() || options.csv || has_min_el || options.precise ||
        options.dx || options.mutual || options.plot_file) {
      read.Fail("--compute-csv takes no other options (each row gives its own station)");
      return std::nullopt;
    }
    options.mode = Mode::kComputeCsv;
    return options;
  }
  if (plan) {
    if (!(has_from && has_to && has_step)) {
      read.Fail("a pass plan needs all of --from, --to and --step");
      return std::nullopt;
    }
    if (options.at) {
      read.Fail("--at cannot be combined with a pass plan (--from, --to)");
      return std::nullopt;
    }
    if (options.to < options.from) {
      read.Fail("--to is earlier than --from");
      return std::nullopt;
    }
    options.step_seconds = std::llround(step_minutes * 60.0);
    if ((options.to - options.from) / options.step_seconds >= kMaxPlanRows) {
      read.Fail("the plan would have more than 1000000 rows; use a longer --step");
      return std::nullopt;
    }
    options.mode = options.plot_file ? Mode::kPlot : Mode::kPassPlan;
    return options;
  }
  if (options.plot_file) {
    options.mode = Mode::kPlot;
    return options;
  }
  if (options.csv || has_min_el || options.mutual) {
    read.Fail("--csv, --min-el and --mutual belong to a pass plan (--from, --to, --step)");
    return std::nullopt;
  }
  return options;
}

std::string UsageText() {
  return R"(Usage: orvalin-moon [OPTION]...
Show where the Moon is from the station and its two-way (echo) Doppler shift.

  --at TIME          instant to show, e.g. 2026-12-14T16:00:00Z (default: now)
  --lon DEG          station longitude, east positive (default: from the settings)
  --lat DEG          station latitude, north positive (default: from the settings)
  --freq MHZ         frequency for the Doppler shift; repeat for several
                     (default: 144, 432, 1296 and 10368 MHz)

Pass plan:
  --from TIME --to TIME --step MINUTES
                     one row per step from --from to --to (UTC)
  --min-el DEG       only rows with the Moon at least this high (default: 0)
  --csv              comma-separated values instead of a table
  --mutual           with --dx-grid: --min-el applies to both stations, so the
                     plan lists only the mutual window

Pass chart:
  --plot FILE        draw the Moon's elevation at this station (and the DX
                     station), the mutual windows and the Doppler shift into FILE,
                     SVG or PNG by its extension; over --from, --to and --step
                     when given, else the next 24 hours by the minute
  --doppler-mode M   the chart's Doppler: echo (own echo), dx (the DX station's
                     signal) or moon (receive shift, constant on the Moon);
                     default dx with --dx-grid, else echo; at the first --freq
                     (default 1296 MHz)

The DX station (an EME contact's other end):
  --dx-grid LOCATOR  its Maidenhead locator, 4 or 6 characters (e.g. JN45fl),
                     taken at the centre of the square; adds its azimuth and
                     elevation, the one-way Doppler shift of this station and the
                     shift of the DX station's signal heard here (one-way of both)

Precise ephemeris, side by side with the analytic theory and their difference:
  --precise          also compute from a JPL DE4xx ephemeris file
  --ephemeris FILE   that file (default: from the settings, else
                     /usr/share/wsjtx/JPLEPH, DE405)
  --height M         station height above the WGS84 ellipsoid (default: from the
                     settings, else 0)

  --compute-csv      read rows "year,month,day,ut_hours,lon,lat" from standard
                     input (a header line with these names is skipped) and write
                     every result of the computation, each number exact
  -h, --help         show this help and exit
      --version      show the version and exit

Times are UTC, written YYYY-MM-DDTHH:MM[:SS][Z], from 1900-03-01 to 2100-02-28.
The Doppler shift is negative while the Moon recedes: the echo of a signal sent
on f returns on f + shift. The one-way shift is half the echo's; the DX shift is
this station's one-way shift plus the DX station's, where a signal the DX station
sends on f is heard.
Exit status: 0 on success, 1 when an input row is bad or the plot cannot be
written, 2 on a usage error.
)";
}

}  // namespace orvalin::moon_tool
