// Where the CQ recordings and the trace file are kept. They are looked for in the working
// folder. Started from a terminal, that is the folder the operator is in. Started from the
// desktop menu (no terminal, and the working folder is the home folder or "/"), it would
// be a folder nobody chose: the program works in its settings folder instead.
#pragma once

#include <filesystem>
#include <string>

namespace orvalin::posix {

// True when the files belong in the settings folder: no terminal on standard input, and the
// working folder is `home` or "/" (or could not be read: `working` empty). `home` empty
// (no HOME) matches nothing but "/".
bool FilesBelongInSettingsFolder(const std::filesystem::path& working,
                                 const std::filesystem::path& home, bool terminal);

// Whether standard input is a terminal: the program was started from one.
bool StandardInputIsTerminal();

// Makes `settings_folder` (created when missing) the working folder when
// FilesBelongInSettingsFolder says so for this process's working folder and $HOME. Returns
// an empty text when nothing was to be done or it was done; else why the working folder
// was left as it is.
std::string KeepFilesInSettingsFolderIfStartedFromDesktop(
    const std::filesystem::path& settings_folder, bool terminal);

}  // namespace orvalin::posix
