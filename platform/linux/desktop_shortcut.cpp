// Desktop entries (.desktop files) as launch items; the text rules live in
// base/desktop_entry.h.

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "base/desktop_entry.h"
#include "base/shell_words.h"
#include "platform/regular_file.h"
#include "platform/shortcut.h"
#include "platform/user_locale.h"

namespace platform {
namespace {

// The terminal emulators tried, in order, and the option after which each takes the
// program and its arguments as words of their own: gnome-terminal wants "--", and
// xfce4-terminal's "-e" takes one command string, its "-x" the words.
struct Terminal {
    // The program name looked up on PATH, then the option placed before the command words.
    const char* name;
    const char* option;
};
constexpr std::array kTerminals = {Terminal{"x-terminal-emulator", "-e"},
                                   Terminal{"gnome-terminal", "--"}, Terminal{"konsole", "-e"},
                                   Terminal{"xfce4-terminal", "-x"}, Terminal{"xterm", "-e"}};

bool IsProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    // Splits PATH at colons; an empty entry stands for the current folder, so "/usr/bin::/bin"
    // tries /usr/bin, . and /bin. An unset PATH finds nothing.
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        // With no colon left the whole rest is consumed, which ends the loop.
        folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + '/' + name;
        // Only a regular file the user may execute counts, so a folder of that name does not.
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

Terminal TerminalEmulator() {
    for (const Terminal& terminal : kTerminals) {
        if (IsProgramOnPath(terminal.name))
            return terminal;
    }
    // When no terminal is found on PATH, the first name is still returned.
    return kTerminals.front();
}

}  // namespace

std::optional<DesktopShortcut> ResolveDesktopEntry(const std::string& path) {
    const auto text = ReadRegularFile(path, kMaxShortcutFileBytes);
    if (!text)
        return std::nullopt;
    // An entry that fails to parse or is marked Hidden gives no shortcut.
    const auto entry = base::DesktopEntry::Parse(*text);
    if (!entry || entry->Boolean("Hidden"))
        return std::nullopt;
    const std::string locale = MessagesLocale();
    DesktopShortcut shortcut;
    shortcut.Name = entry->LocaleString("Name", locale).value_or(std::string());
    const std::string icon = entry->LocaleString("Icon", locale).value_or(std::string());
    // The Icon key holds a theme icon name, so it becomes a "theme:" path that the icon code draws
    // from the desktop theme.
    if (!icon.empty())
        shortcut.Icon = "theme:" + icon;
    shortcut.WorkingFolder = entry->String("Path").value_or(std::string());

    const std::string type = entry->String("Type").value_or(std::string());
    // A Link entry opens its URL, and one without a URL gives no shortcut.
    if (type == "Link") {
        shortcut.Path = entry->String("URL").value_or(std::string());
        return shortcut.Path.empty() ? std::nullopt : std::optional(shortcut);
    }
    if (type != "Application")
        return std::nullopt;
    const auto exec = entry->String("Exec");
    if (!exec)
        return std::nullopt;
    // The Exec line is split into words, with the entry's icon, name and file path given to fill
    // it in; no words or an empty program gives no shortcut.
    auto words = base::ExecWords(*exec, {icon, shortcut.Name, path});
    if (!words || words->empty() || words->front().empty())
        return std::nullopt;
    // A terminal entry runs the terminal with its option and all the words: for words htop -d 5
    // under gnome-terminal, Path is gnome-terminal and Parameters begins with "-- " followed by
    // the joined words.
    if (entry->Boolean("Terminal")) {
        const Terminal terminal = TerminalEmulator();
        shortcut.Path = terminal.name;
        shortcut.Parameters = std::string(terminal.option) + ' ' + base::JoinShellWords(*words);
    } else {
        // Otherwise the first word is the program and the rest, joined again, are its parameters.
        shortcut.Path = words->front();
        words->erase(words->begin());
        shortcut.Parameters = base::JoinShellWords(*words);
    }
    return shortcut;
}

}  // namespace platform
