// Work on the Moon that takes milliseconds (the search for the next mutual window, a pass
// chart) is done off the user-interface thread, so that a tick, a CAT answer, a rig-control
// client or the next Doppler Sync step never waits on it (a search over two days costs up to
// some 80 ms with the precise Moon, a week's chart 40-160 ms).
//
// A job runs on the worker's thread with the worker's own Moon models (a model is one object
// per thread); it hands its result back through EventLoop::Post and never touches a control.
// The one who submits shows its last result until the new one arrives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "moon/analytic_moon_model.h"
#include "moon/moon_ephemeris.h"
#include "moon/precise_moon.h"
#include "platform/mapped_file.h"

namespace orvalin {

// The worker's models, used by its jobs only.
class AstronomyModels {
 public:
  // As DopplerTracker::OpenPrecise opens the tick's own.
  void OpenPrecise(FileMapper& mapper, const std::string& path, double height);
  // The precise Moon when `precise_wanted` and the file serves the instant `from` (seconds
  // since 1970; `precise` set), else the analytic theory.
  MoonModel& For(std::int64_t from, bool precise_wanted, bool& precise);
  // This station's height for the precise Moon, as opened.
  double Height() const { return height_; }

 private:
  CMoonEphemeris ephemeris_;
  AnalyticMoonModel analytic_{ephemeris_};
  PreciseMoonModel precise_;
  double height_ = 0.0;
};

class AstronomyWorker {
 public:
  // A job of a kind still waiting is replaced by a newer one of the same kind (which asks for
  // the same with newer inputs), so that at most one of each waits.
  enum class Kind { kOpen, kMutualSearch, kChart };
  using Job = std::function<void(AstronomyModels&)>;

  virtual ~AstronomyWorker() = default;
  // Returns at once; jobs run in the order submitted.
  virtual void Submit(Kind kind, Job job) = 0;
};

}  // namespace orvalin
