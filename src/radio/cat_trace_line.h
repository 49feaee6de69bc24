// One line of the CAT trace: "2026-12-16T02:40:22.123Z > KS;\n". Pure: no I/O.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace orvalin {

enum class TraceDirection {
  kWritten,      // ">"  handed to the port, traced before the write so it precedes the reply
  kWriteFailed,  // ">!" the write of these bytes just before did not complete
  kReceived,     // "<"  one response, its ";" included
  kDropped,      // "<!" the response just before was not handled: the window was too far behind
  kRefused,      // "<?" the K3's "?;": busy, or a command it does not know; never data
  kNote,         // "#"  what an operation of the program came to, in words
};

// The bytes as UTF-8 text: "\r", "\n", "\t", "\\" and "\xNN" (two upper-case hex digits)
// for every other byte below 0x20, for 0x7f, and for every byte from 0x80 up that is not
// part of a well-formed UTF-8 character (C1 controls count as not); all else, ";" and
// characters such as "—" included, as it stands.
std::string EscapeCatBytes(std::string_view bytes);

// UTC time stamp to the millisecond, the direction and the escaped bytes, ended by "\n".
// Milliseconds outside 0..999 are clamped.
std::string FormatTraceLine(UtcNow when, TraceDirection direction, std::string_view bytes);

// A refusal's line: as FormatTraceLine with kRefused, then how many refusals came since
// the trace started: "2026-12-16T02:40:22.123Z <? ?; busy or refused, 3 so far\n".
std::string FormatRefusalLine(UtcNow when, std::string_view bytes, std::uint64_t count);

// "... 17 lines dropped\n" (or "1 line").
std::string FormatDroppedLine(std::uint64_t dropped);

// The last line of a trace that reached its size limit:
// "... trace stopped: the file reached its limit of 10485760 bytes\n".
std::string FormatLimitLine(std::uint64_t limit_bytes);

}  // namespace orvalin
