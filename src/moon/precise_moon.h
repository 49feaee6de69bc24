// The Moon from a JPL planetary ephemeris file, seen from a station on the WGS84
// ellipsoid, with the Earth's orientation by the IAU 2006/2000A models.
//
// The instant of the range rate: the echo heard at t was reflected at t - TopoRange / c, so
// the Moon and the station are both taken at that instant. The range rate there is the
// mean of the up and down legs' range rates to well under a millimetre per second. The
// direction (right ascension to elevation) is the light-time corrected one: the Moon at
// the reflection seen from the station at t. TopoRange is that light path; the distance
// output is the Moon's geocentric distance at the reflection.
//
// Usable only when a file is open and covers the instant and the light time before it;
// Check says why not. Compute at an instant that is not usable gives NaN in every output.
// Compute keeps the Earth's orientation between calls: one object per thread.
#pragma once

#include <memory>
#include <string>

#include "moon/earth_orientation.h"
#include "moon/jpl_ephemeris.h"
#include "moon/moon_model.h"
#include "moon/time_scales.h"
#include "platform/mapped_file.h"

namespace orvalin {

// kNotAFile: a FIFO, device or directory under the name; kTooLarge: over kMaxMappedBytes.
enum class PreciseStatus { kReady, kNoFile, kNotAFile, kTooLarge, kDamagedFile, kOutsideFile };

// DE405, 1999 to 2040, as Debian's wsjtx-data package installs it; used when the
// EphemerisFile setting is empty.
inline constexpr const char* kDefaultEphemerisFile = "/usr/share/wsjtx/JPLEPH";

class PreciseMoonModel : public MoonModel {
 public:
  // Reads the file into memory and checks it. On failure the previous file is closed too:
  // kNoFile when it cannot be read (missing, unreadable, empty), kNotAFile or kTooLarge,
  // kDamagedFile when it is not a whole, consistent DE4xx file (JplError() says which
  // check failed). The copy is this object's own: the file may change or vanish on disk
  // without effect until the next Open, which reads and checks it afresh.
  PreciseStatus Open(FileMapper& mapper, const std::string& path);
  // kReady when Compute may be called for this UTC instant.
  PreciseStatus Check(int year, int month, int day, double ut_hours) const;
  JplError FileError() const { return file_error_; }
  const JplLayout& Layout() const { return ephemeris_.Layout(); }

  // Station height above the WGS84 ellipsoid, metres (0 until set).
  void SetStationHeight(double metres) override { height_ = metres; }

  MoonSighting Compute(int year, int month, int day, double ut_hours, double longitude,
                       double latitude) override;
  double Range() const override { return TopoRange; }

  // The Moon at the path's instant in the true equator and equinox of date, the station on
  // the WGS84 ellipsoid.
  bool BeginPath(int year, int month, int day, double ut_hours) override;
  Motion MoonAt(double seconds) override;
  Motion StationAt(double longitude, double latitude, double height, double seconds) override;

  double TopoRange = 0.0;  // km, station to the Moon along the echo's last leg

 private:
  // kReady with `time` set when the file serves this UTC instant.
  PreciseStatus Prepare(int year, int month, int day, double ut_hours, EphemerisTime& time) const;

  std::unique_ptr<MappedFile> file_;
  JplEphemeris ephemeris_;
  PreciseStatus file_status_ = PreciseStatus::kNoFile;
  JplError file_error_ = JplError::kNone;
  EarthOrientation orientation_;
  double height_ = 0.0;
  EphemerisTime path_time_;
  bool path_ready_ = false;
};

}  // namespace orvalin
