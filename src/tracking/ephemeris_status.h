// What Setup shows of the precise Moon: which file serves it, or why none does (with the
// file looked for when there was none); empty while the operator turned it off. The texts
// are made when the file is opened; a tick only picks one, without allocating.
#pragma once

#include <string>
#include <string_view>

#include "moon/jpl_ephemeris.h"
#include "moon/precise_moon.h"

namespace orvalin {

class EphemerisStatus {
 public:
  EphemerisStatus();

  // The outcome of opening `file` (its layout when it is kReady).
  void Opened(PreciseStatus status, const std::string& file, const JplLayout& layout);
  // One tick's: whether the operator wants the precise Moon, whether it served, and the
  // selector's reason when it did not (empty: the previous reason stands).
  void Update(bool wanted, bool served, std::string_view notice);

  const std::string& Text() const { return text_; }

 private:
  std::string ready_text_;    // what the status says while the precise Moon serves
  std::string no_file_text_;  // and where the file was looked for, when there was none
  std::string text_;          // capacity kept for every text, so ticks do not allocate
};

}  // namespace orvalin
