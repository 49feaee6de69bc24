// The program's command line: the window takes no arguments, and only the GNU standard
// options are answered. As with getopt, the first of --help and --version wins wherever it
// stands, an unknown option before it is an error, and a stray argument is one only when
// neither comes. Both programs (Linux and Windows) answer through this, before a window or
// a port is touched; each shows the texts its own way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

inline constexpr int kUsageError = 2;

struct StandardOptionsAnswer {
  bool handled = false;  // the program ends here with `status` instead of opening its window
  int status = 0;
  std::string out;  // for standard output (--help, --version)
  std::string err;  // for standard error (a usage error)
};

// `args`: the arguments after the program's name.
StandardOptionsAnswer AnswerStandardOptions(const std::vector<std::string>& args,
                                            std::string_view version);

}  // namespace orvalin
