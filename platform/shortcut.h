#pragma once
// Shortcut files dropped on the launcher, read as what they point to: Windows shell links
// (.lnk) and desktop entries (.desktop). Texts are UTF-8; paths are UTF-8 byte strings.
// Both readers take at most kMaxShortcutFileBytes of a regular file: anything larger, a
// folder, a pipe or a device is not read.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

inline constexpr std::uint64_t kMaxShortcutFileBytes = std::uint64_t{1} << 20;

// What a shortcut file points to; a new record is all empty.
struct ShortcutInfo {
    std::string Target;  // the target path
    std::string Arguments;
    std::string WorkingFolder;
    std::string IconLocation;      // the icon file name, a comma, the icon number
    std::int32_t ShowCommand = 0;  // 7 (minimized, no activate) is stored as 2
    std::string Hotkey;            // as text
    std::string Description;
};

// Reads a Windows shortcut (.lnk) file. When the file cannot be read (missing, not a
// shortcut, damaged), info is left unchanged. True when Target is not empty.
//
// Target is the link's network path (share and path suffix) when it has one, else its local
// path, else the target of its environment-variables block (as written, e.g.
// "%windir%\notepad.exe"); a link that names its target only by shell items (an ID list)
// gets an empty Target. Paths keep their Windows form. IconLocation is "<file>,<number>"
// (the number signed, e.g. "shell32.dll,-3"), "" when the link names no icon file.
// ShowCommand is 1 (normal), 2 (minimized; the link's 2 and 7) or 3 (maximized); any other
// value reads as 1. Hotkey is the link's 16-bit HotKey value in decimal, the virtual key
// code in the low byte and the modifiers (1 Shift, 2 Ctrl, 4 Alt) in the high byte, e.g.
// "1620" (0x0654) for Ctrl+Alt+T; "" when the link has none. Strings that an old link
// stores in the ANSI code page are read as code page 936.
[[nodiscard]] bool ResolveShortcut(const std::string& path, ShortcutInfo& info);

// A desktop entry (.desktop file) as a launch item.
// clang-format off
struct DesktopShortcut {
    std::string Name;        // Name, localized (e.g. Name[zh_CN]) when the locale asks for it
    std::string Path;        // the program to start, the terminal emulator, or the URL of a Link entry
    std::string Parameters;  // the remaining words, quoted so that base::SplitShellWords gives them back
    std::string Icon;        // "theme:" + the Icon key's value (a theme icon name or an absolute image path); "" when none
    std::string WorkingFolder;  // the Path key
};
// clang-format on

// nullopt when the file cannot be read, is damaged, is hidden (Hidden=true), or is neither
// Type=Application nor Type=Link: the caller then adds it as a plain file.
//
// The locale is the first of LC_ALL, LC_MESSAGES and LANG that is set. An Application's
// Exec words (split and field codes expanded as base::ExecWords does) give Path (the first
// word) and Parameters (the rest); with Terminal=true, Path is the terminal emulator (the
// first of x-terminal-emulator, gnome-terminal, konsole, xfce4-terminal and xterm found on
// PATH, by that name; "x-terminal-emulator" when none is) and Parameters its option for a
// command ("--" for gnome-terminal, "-x" for xfce4-terminal, else "-e") followed by all the
// Exec words. An Application without Exec words or a Link without URL is damaged.
std::optional<DesktopShortcut> ResolveDesktopEntry(const std::string& path);

}  // namespace platform
