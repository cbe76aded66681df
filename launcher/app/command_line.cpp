/*
 * Reads the launcher's arguments into a LauncherCommandLine and builds the help and version text
 * printed for them. The usage states MaxSearchTextBytes, so the limit it shows follows the
 * single-instance request room less the search request's word.
 */
#include "launcher/app/command_line.h"

#include "launcher/app/launcher_instance.h"
#include "launcher/core/app_state.h"
#include "platform/single_instance.h"

#include <algorithm>
#include <string_view>

LauncherCommandLine ReadLauncherCommandLine(int argc, char** argv) {
    LauncherCommandLine command;
    // Marks a usage error, keeps the message and returns a copy of the command, so each failing
    // branch ends the reading with one return; a toggle read before stays set.
    const auto fail = [&command](std::string error) {
        command.action = LauncherCommandLine::Action::kUsageError;
        command.error = std::move(error);
        return command;
    };
    for (int at = 1; at < argc; ++at) {
        const std::string_view argument = argv[at];
        if (argument == "--help" || argument == "-h") {
            command.action = LauncherCommandLine::Action::kHelp;
            return command;
        }
        if (argument == "--version") {
            command.action = LauncherCommandLine::Action::kVersion;
            return command;
        }
        if (argument == "--toggle") {
            command.toggle = true;
        } else if (argument == "--search") {
            // When --search is the last argument, at reaches argc and there is no text to take.
            if (++at == argc)
                return fail("--search needs a text");
            std::string text = argv[at];
            // Line breaks become spaces so the text fits one request line; a later --search
            // replaces an earlier one.
            std::replace(text.begin(), text.end(), '\n', ' ');
            command.search = std::move(text);
        } else if (argument.size() > 1 && argument.front() == '-') {
            return fail("unknown option " + std::string(argument));
        }
    }
    return command;
}

std::size_t MaxSearchTextBytes() {
    return platform::kMaxInstanceRequestBytes - std::string_view(kSearchRequest).size();
}

std::string LauncherUsage() {
    return "Usage: launcher [--toggle] [--search TEXT]\n"
           "       launcher --help | --version\n"
           "Keeps your launch items in categories, in one window with a tray icon.\n"
           "\n"
           "  --toggle        show or hide the launcher that runs; start one when none runs\n"
           "  --search TEXT   show the launcher that runs with TEXT in its search (at most " +
           std::to_string(MaxSearchTextBytes()) +
           " bytes);\n"
           "                  start one that searches for TEXT when none runs\n"
           "  -h, --help      print this help and end\n"
           "  --version       print the version and end\n"
           "\n"
           "Exit status: 0 when done; 1 when the launcher that runs refused the request or\n"
           "did not hear it (the reason goes to standard error); 2 for an unknown option.\n";
}

std::string LauncherVersionLine() {
    return std::string("Olvadi II ") + kLauncherVersion + "\n";
}
