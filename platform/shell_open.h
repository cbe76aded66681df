#pragma once
// Starting a launch item: the desktop shell's "open" of a file with parameters in a working
// folder. Programs start directly, without a shell; folders, documents and URLs go to the
// desktop's default handler.

#include <optional>
#include <string>

namespace platform {

// Opens file the way the desktop shell does, with the parameters, in the working folder
// ("" = the launcher's own current folder). Returns at once; the child is reaped so that
// no zombie stays. Shows a message box itself (naming the path) when the file cannot be
// found or nothing can open it; any other outcome is silent. True when something was
// started (the program, or the desktop opener).
//
// In this order: a URL ("scheme://…" or "mailto:…") goes to the desktop opener; a bare
// name without "/" is looked up on PATH as execvp does; a folder goes to the desktop
// opener; a regular file the user may execute that is an ELF file or starts with "#!"
// starts directly, with the parameters split into words as a POSIX shell splits them
// (nothing expanded); anything else goes to the desktop opener without the parameters.
// The desktop opener gets an absolute path. The working folder is the started program's,
// and the opener's for a folder or document when it names a folder (else the opener runs
// in the launcher's own folder, as it does for a URL). Children start with default signal
// handling and no open descriptors of the launcher's beyond 0, 1 and 2.
[[nodiscard]] bool ShellOpen(const std::string& file, const std::string& parameters,
                             const std::string& folder);

// The program that ShellOpen starts for a bare name (one without "/"): the first executable
// file of that name in the folders of PATH, searched as execvp does (an empty entry is the
// current folder; without PATH, /bin and /usr/bin); nullopt when there is none.
[[nodiscard]] std::optional<std::string> FindProgramOnPath(const std::string& name);

// The message that ShellOpen shows for a path that it cannot find.
[[nodiscard]] std::string NotFoundText(const std::string& path);

// Test seam: the program that opens folders, documents and URLs with the desktop's default
// handler; "xdg-open" (looked up on PATH) unless a test sets another.
void SetDesktopOpenerForTesting(const std::string& program);

}  // namespace platform
