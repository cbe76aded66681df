#pragma once
// The launcher's own command line: its options, the usage text, and what each asks for.
// Anything that is not an option (the program folder that a restore hands to the next
// launcher, say) is ignored.

#include <cstddef>
#include <optional>
#include <string>

struct LauncherCommandLine {
    enum class Action {
        kRun,         // start, or hand the requests below to the launcher that runs
        kHelp,        // print the usage on standard output and end
        kVersion,     // print the version on standard output and end
        kUsageError,  // print error and the usage on standard error and end with 2
    };
    Action action = Action::kRun;
    bool toggle = false;                // "--toggle"
    std::optional<std::string> search;  // the text after "--search", on one line
    std::string error;                  // for kUsageError: what is wrong
};

// Reads the arguments from the first on, left to right: "--help" (or "-h") and "--version"
// end the reading, as does the first argument that begins with "-" and is no option of the
// launcher's (Qt's own options included: the environment variables serve instead).
LauncherCommandLine ReadLauncherCommandLine(int argc, char** argv);

// The longest search text that a request carries: what a request line leaves after the
// request's own word.
std::size_t MaxSearchTextBytes();

// The usage text, ending in a line end.
std::string LauncherUsage();
// The version line, ending in a line end.
std::string LauncherVersionLine();
