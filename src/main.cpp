// Orvalin: answers the standard options, then runs the program on the real platform
// objects (run_orvalin.h).
#include <cstdio>
#include <string>
#include <vector>

#include "app/standard_options.h"
#include "run_orvalin.h"

int main(int argc, char** argv) {
  const orvalin::StandardOptionsAnswer answer = orvalin::AnswerStandardOptions(
      std::vector<std::string>(argv + 1, argv + argc), ORVALIN_VERSION);
  if (answer.handled) {
    std::fputs(answer.out.c_str(), stdout);
    std::fputs(answer.err.c_str(), stderr);
    return answer.status;
  }
  return orvalin::RunOrvalin(argc, argv);
}
