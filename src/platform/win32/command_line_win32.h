// The command line of a Windows GUI program, and where its answer to one goes. A program
// built for the Windows subsystem has no console of its own: its text goes to the standard
// handles where the parent gave some (a pipe or file: a script, a redirection), else to the
// console of the command prompt it was started from (AttachConsole), else into a message
// box, the only place a start from Explorer or the Start menu shows anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalin::win32 {

// The arguments after the program's name, as UTF-8 (Windows' own quoting rules).
std::vector<std::string> CommandLineArguments();

// Shows `out` (the standard output's part) and `err` (the standard error's). The message
// box, titled `title`, is an error box when `err` has text.
void ShowCommandLineAnswer(std::string_view out, std::string_view err, const std::string& title);

}  // namespace orvalin::win32
