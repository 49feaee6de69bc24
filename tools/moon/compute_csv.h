// --compute-csv: the ephemeris over rows of a CSV file, every result exact.
#pragma once

#include <iosfwd>

namespace orvalin::moon_tool {

// Reads "year,month,day,ut_hours,lon,lat" rows (first line may be that header; blank
// lines are skipped) and writes a header and one line per good row with the inputs and
// every output of the computation, each real in the shortest form that reads back as
// the same double. A bad row is reported on `errors` with its line number and skipped.
// Returns 0 when every row was good, 1 otherwise.
int RunComputeCsv(std::istream& in, std::ostream& out, std::ostream& errors);

}  // namespace orvalin::moon_tool
