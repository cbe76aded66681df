// Desktop entries (.desktop files) read as launch items: real files in a temporary folder,
// the locale and PATH set per test.

#include "platform/shortcut.h"

#include "base/shell_words.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace platform {

// Compares the five fields as tuples of references, so EXPECT_EQ fails when any one of Name, Path,
// Parameters, Icon or WorkingFolder differs. The same operator also lets
// std::optional<DesktopShortcut> results be compared with each other and with std::nullopt.
bool operator==(const DesktopShortcut& a, const DesktopShortcut& b) {
    const auto fields = [](const DesktopShortcut& s) {
        return std::tie(s.Name, s.Path, s.Parameters, s.Icon, s.WorkingFolder);
    };
    return fields(a) == fields(b);
}

// gtest calls PrintTo to show a DesktopShortcut in a failure message. Without it, a failed
// comparison would print the object's raw bytes instead of its fields.
void PrintTo(const DesktopShortcut& s, std::ostream* out) {
    *out << "{Name=" << s.Name << " Path=" << s.Path << " Parameters=" << s.Parameters
         << " Icon=" << s.Icon << " WorkingFolder=" << s.WorkingFolder << "}";
}

namespace {

// Sets an environment variable (or unsets it, for nullopt) for one test.
class ScopedEnv {
public:
    // Saves the variable's current value before changing it. When the variable is unset, getenv
    // returns null and old_ stays nullopt, so the destructor unsets it again. An empty string is a
    // value, not nullopt: it is set as empty, as the locale case {"", "", "zh"} needs.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        Set(value);
    }
    // Restores the saved value. Objects are destroyed in reverse order, so a per-case ScopedEnv
    // for LANG gives back the fixture's "C", and the fixture's own lang_ then gives back the value
    // from before the test.
    ~ScopedEnv() { Set(old_); }
    // A copy would restore the same variable twice, possibly after a later ScopedEnv had changed
    // it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Overwrites any value (the third argument of setenv is 1); nullopt removes the variable
    // entirely.
    void Set(const std::optional<std::string>& value) {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Keeps only the pointer, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

// A main group followed by an action group whose Exec differs, so a test can tell which group was
// read. Name[zh_CN] and Name[zh] serve the locale cases, and Path becomes the working folder.
const char* const kFiles =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Files\n"
    "Name[zh_CN]=文件\n"
    "Name[zh]=文件（中文）\n"
    "Comment=Browse files\n"
    "Icon=org.gnome.Nautilus\n"
    "Exec=nautilus --new-window %U\n"
    "Path=/home/user\n"
    "Terminal=false\n"
    "[Desktop Action new-window]\n"
    "Name=New Window\n"
    "Exec=nautilus --new-window\n";

// Each test gets its own temporary folder, and LC_ALL, LC_MESSAGES and LANG set to unset, unset
// and "C". temp_ is declared before folder_ because folder_'s initializer reads temp_.path().
class DesktopShortcutTest : public ::testing::Test {
protected:
    // Binary mode with trunc writes the bytes exactly as given, with no newline translation, over
    // any earlier content of the same name.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = folder_ + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }
    // Every entry goes to the same "entry.desktop", so a %k in Exec expands to folder_ +
    // "entry.desktop".
    std::optional<DesktopShortcut> Resolve(const std::string& text) const {
        return ResolveDesktopEntry(Write("entry.desktop", text));
    }
    // A program file named `name` in folder, executable or not.
    void MakeProgram(const std::string& folder, const std::string& name, bool executable) const {
        // The content only has to exist; chmod decides the mode, and 0644 leaves a file that is on
        // PATH but cannot be run.
        const std::string path = folder + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n";
        chmod(path.c_str(), executable ? 0755 : 0644);
    }

    QTemporaryDir temp_;
    std::string folder_ = temp_.path().toStdString() + "/";
    // LC_ALL overrides LC_MESSAGES, which overrides LANG (as the locale cases show), so the first
    // two are cleared and LANG alone picks the untranslated name.
    ScopedEnv lcAll_{"LC_ALL", std::nullopt};
    ScopedEnv lcMessages_{"LC_MESSAGES", std::nullopt};
    ScopedEnv lang_{"LANG", "C"};
};

// "%U" is dropped from the Exec words, the icon name gets the prefix "theme:", and the Path key
// becomes WorkingFolder.
TEST_F(DesktopShortcutTest, AnApplicationStartsItsExecWords) {
    EXPECT_EQ(Resolve(kFiles), (DesktopShortcut{"Files", "nautilus", "--new-window",
                                                "theme:org.gnome.Nautilus", "/home/user"}));
}

TEST_F(DesktopShortcutTest, ParametersGiveBackTheExecWords) {
    const auto shortcut = Resolve(
        "[Desktop Entry]\nType=Application\nName=Ed\nIcon=/opt/ed/ed.png\n"
        "Exec=\"/opt/my editor/ed\" --title \"it's \\\\\"quoted\\\\\"\" \"\\\\$HOME\" 中文 %i "
        "--from=%k --name=%c %F\n");
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(shortcut->Path, "/opt/my editor/ed");
    EXPECT_EQ(shortcut->Icon, "theme:/opt/ed/ed.png");
    const std::vector<std::string> expected = {"--title",
                                               "it's \"quoted\"",
                                               "$HOME",
                                               "中文",
                                               "--icon",
                                               "/opt/ed/ed.png",
                                               "--from=" + folder_ + "entry.desktop",
                                               "--name=Ed"};
    // Parameters is one string; splitting it by shell rules must give back the words exactly,
    // including the space inside the program path and the non-ASCII word.
    EXPECT_EQ(base::SplitShellWords(shortcut->Parameters), expected);
}

// Under LANG=zh_CN.UTF-8 the encoding is dropped to match Name[zh_CN]. zh_TW finds no Name[zh_TW]
// and falls back to Name[zh]. A set LC_ALL beats everything, even "C", while empty LC_ALL and
// LC_MESSAGES count as unset.
TEST_F(DesktopShortcutTest, TheNameFollowsTheLocale) {
    struct Case {
        std::optional<std::string> lcAll, lcMessages, lang;
        const char* name;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "zh_CN", "文件"},
        {std::nullopt, std::nullopt, "zh_CN.UTF-8", "文件"},
        {std::nullopt, std::nullopt, "zh_TW.UTF-8", "文件（中文）"},
        {std::nullopt, std::nullopt, "zh", "文件（中文）"},
        {std::nullopt, std::nullopt, "C", "Files"},
        {std::nullopt, std::nullopt, std::nullopt, "Files"},
        {std::nullopt, std::nullopt, "en_US.UTF-8", "Files"},
        {std::nullopt, "zh_CN.UTF-8", "en_US.UTF-8", "文件"},
        {"C", "zh_CN.UTF-8", "zh_CN.UTF-8", "Files"},
        {"zh_CN.UTF-8", "C", "C", "文件"},
        {"", "", "zh", "文件（中文）"},
    };
    // The file is written once; each case's three ScopedEnv objects restore the fixture's values
    // at the end of their iteration.
    const std::string path = Write("files.desktop", kFiles);
    for (const Case& c : cases) {
        ScopedEnv lcAll("LC_ALL", c.lcAll);
        ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
        ScopedEnv lang("LANG", c.lang);
        const auto shortcut = ResolveDesktopEntry(path);
        ASSERT_TRUE(shortcut);
        EXPECT_EQ(shortcut->Name, c.name)
            << c.lcAll.value_or("-") << " " << c.lcMessages.value_or("-") << " "
            << c.lang.value_or("-");
    }
}

// In bin, gnome-terminal is a folder and konsole is not executable, so neither counts as found.
// With PATH bin:other, xfce4-terminal from the later folder wins over xterm in the first, so the
// emulator's name ranks above PATH order. With no emulator found, even on an empty PATH, the
// result is x-terminal-emulator.
TEST_F(DesktopShortcutTest, ATerminalProgramStartsInTheTerminalEmulator) {
    const std::string text =
        "[Desktop Entry]\nType=Application\nName=Top\nExec=htop --sort-key \"PERCENT CPU\"\n"
        "Terminal=true\n";
    const std::string bin = folder_ + "bin";
    const std::string other = folder_ + "other";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((bin + "/gnome-terminal").c_str(), 0755), 0);  // a folder is no program
    MakeProgram(bin, "konsole", false);                            // not executable
    MakeProgram(other, "xfce4-terminal", true);
    MakeProgram(bin, "xterm", true);
    struct Case {
        std::string path;
        const char* terminal;
    };
    const Case cases[] = {
        {bin + ":" + other, "xfce4-terminal"},
        {bin, "xterm"},
        {folder_ + "nothing-here", "x-terminal-emulator"},
        {"", "x-terminal-emulator"},
    };
    for (const Case& c : cases) {
        ScopedEnv path("PATH", c.path);
        const auto shortcut = Resolve(text);
        ASSERT_TRUE(shortcut);
        EXPECT_EQ(shortcut->Path, c.terminal) << c.path;
        const std::vector<std::string> words = {"htop", "--sort-key", "PERCENT CPU"};
        const std::vector<std::string> parameters = base::SplitShellWords(shortcut->Parameters);
        ASSERT_FALSE(parameters.empty());
        // The first parameter is the emulator's own option (-e, --, -x), which differs per
        // emulator, so only the words after it are compared.
        EXPECT_EQ(std::vector(parameters.begin() + 1, parameters.end()), words);
    }
}

// Entries read as the desktop's own launcher reads them: Exec words split by its rules
// (never by a shell), each terminal emulator given the command its own way, localized keys
// with an encoding, values that are not UTF-8, booleans with blanks.
TEST_F(DesktopShortcutTest, ReadsEntriesAsTheDesktopsLauncherDoes) {
    // bin is the only PATH folder. Each case creates its one emulator there and removes it after
    // resolving, so the next case finds only its own.
    const std::string bin = folder_ + "bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    struct Case {
        const char* what;
        std::string text;
        std::string lang = "C";
        const char* terminal = nullptr;  // the one terminal emulator on PATH
        // Name, Path and the words of Parameters; nothing: no launch item.
        std::optional<std::tuple<std::string, std::string, std::vector<std::string>>> expected{};
    };
    const std::string app = "[Desktop Entry]\nType=Application\nName=App\n";
    // Single quotes keep everything up to the next single quote literal, including the double
    // quotes and the semicolons, so sh receives the script as one word.
    const std::string imLaunch =
        "sh -c 'if [ \"x$XDG_SESSION_TYPE\" = \"xwayland\" ] ; then exec env "
        "IM_CONFIG_CHECK_ENV=1 im-launch true; else exec im-launch true; fi'";
    const std::string htop = app + "Exec=htop -d 10\nTerminal=true\n";
    const std::vector<std::string> htopWords = {"htop", "-d", "10"};
    const std::string gb2312Name = "\xCE\xC4\xBC\xFE";  // 文件 in GB2312
    // Cases without an expected tuple must be refused. Of the non-UTF-8 cases, a translated name
    // falls back to Name, a bad Name leaves the name empty but still launches, and a bad Exec
    // refuses the entry. Blanks after true still count for both Hidden and Terminal.
    const std::vector<Case> cases = {
        {"sh -c with single quotes (the input-method autostart entry)",
         app + "Exec=" + imLaunch + "\n",
         "C",
         nullptr,
         {{"App",
           "sh",
           {"-c",
            "if [ \"x$XDG_SESSION_TYPE\" = \"xwayland\" ] ; then exec env "
            "IM_CONFIG_CHECK_ENV=1 im-launch true; else exec im-launch true; fi"}}}},
        {"backslashes outside quotes; ~ $ ; are plain",
         app + "Exec=/opt/my\\ app/run --home=~ \\$HOME a;b 'it'\\''s' #comment\n",
         "C",
         nullptr,
         {{"App", "/opt/my app/run", {"--home=~", "$HOME", "a;b", "it's"}}}},
        {"x-terminal-emulator -e",
         htop,
         "C",
         "x-terminal-emulator",
         {{"App", "x-terminal-emulator", {"-e", "htop", "-d", "10"}}}},
        {"gnome-terminal --",
         htop,
         "C",
         "gnome-terminal",
         {{"App", "gnome-terminal", {"--", "htop", "-d", "10"}}}},
        {"konsole -e", htop, "C", "konsole", {{"App", "konsole", {"-e", "htop", "-d", "10"}}}},
        {"xfce4-terminal -x",
         htop,
         "C",
         "xfce4-terminal",
         {{"App", "xfce4-terminal", {"-x", "htop", "-d", "10"}}}},
        {"xterm -e", htop, "C", "xterm", {{"App", "xterm", {"-e", "htop", "-d", "10"}}}},
        {"Name[zh_CN.UTF-8]",
         app + "Name[zh_CN.UTF-8]=应用\nExec=app\n",
         "zh_CN.UTF-8",
         nullptr,
         {{"应用", "app", {}}}},
        {"Name[zh_CN.UTF-8] beside Name[zh_CN]",
         app + "Name[zh_CN.UTF-8]=编码\nName[zh_CN]=应用\nExec=app\n",
         "zh_CN",
         nullptr,
         {{"应用", "app", {}}}},
        {"a translation in GB2312: the untranslated name",
         app + "Name[zh_CN]=" + gb2312Name + "\nExec=app\n",
         "zh_CN.UTF-8",
         nullptr,
         {{"App", "app", {}}}},
        {"a name in GB2312 alone: no name",
         "[Desktop Entry]\nType=Application\nName=" + gb2312Name + "\nExec=app\n",
         "C",
         nullptr,
         {{"", "app", {}}}},
        {"Exec in GB2312: no program", app + "Exec=" + gb2312Name + "\n"},
        {"Hidden=true with a blank after it", app + "Exec=app\nHidden=true \n"},
        {"Terminal=true with a blank after it",
         app + "Exec=htop\nTerminal=true \t\n",
         "C",
         "xterm",
         {{"App", "xterm", {"-e", "htop"}}}},
    };
    for (const Case& c : cases) {
        ScopedEnv lang("LANG", c.lang);
        const std::string terminal = c.terminal ? c.terminal : "";
        if (c.terminal)
            MakeProgram(bin, terminal, true);
        ScopedEnv path("PATH", bin);
        // Resolved while the case's emulator exists; it is removed right after, before any
        // expectation can end the iteration.
        const auto shortcut = Resolve(c.text);
        if (c.terminal)
            unlink((bin + "/" + terminal).c_str());
        EXPECT_EQ(shortcut.has_value(), c.expected.has_value()) << c.what;
        // Stops here when either side is missing, because the has_value mismatch is already
        // reported and *c.expected or *shortcut would be invalid.
        if (!shortcut || !c.expected)
            continue;
        const auto& [name, program, words] = *c.expected;
        EXPECT_EQ(shortcut->Name, name) << c.what;
        EXPECT_EQ(shortcut->Path, program) << c.what;
        EXPECT_EQ(base::SplitShellWords(shortcut->Parameters), words) << c.what;
    }
}

// A Link puts its URL into Path, leaving Parameters and WorkingFolder empty; under LANG=C the
// untranslated name is taken. With no Name and no Icon, both stay empty, without the "theme:"
// prefix.
TEST_F(DesktopShortcutTest, ALinkOpensItsUrl) {
    EXPECT_EQ(
        Resolve("[Desktop Entry]\nType=Link\nName=Debian\nName[zh_CN]=德比安\n"
                "URL=https://www.debian.org/?a=1&b=2\nIcon=text-html\n"),
        (DesktopShortcut{"Debian", "https://www.debian.org/?a=1&b=2", "", "theme:text-html", ""}));
    EXPECT_EQ(Resolve("[Desktop Entry]\nType=Link\nURL=file:///home/user/文档\n"),
              (DesktopShortcut{"", "file:///home/user/文档", "", "", ""}));
}

// Refused here are Hidden=true for either type, a missing, unknown or lowercase Type, and an Exec
// that is missing, empty, only field codes, or has an empty program word. Also refused: a Link
// without a URL, unbalanced quotes, and a first group other than "[Desktop Entry]" or none at all.
// So are a line without '=', an empty file and bytes that are not text.
TEST_F(DesktopShortcutTest, EntriesThatAreNoLaunchItemAreRefused) {
    const char* const refused[] = {
        "[Desktop Entry]\nType=Application\nName=Hidden\nExec=app\nHidden=true\n",
        "[Desktop Entry]\nType=Link\nName=Hidden\nURL=http://x/\nHidden=true\n",
        "[Desktop Entry]\nName=No type\nExec=app\n",
        "[Desktop Entry]\nType=Directory\nName=A folder of the menu\n",
        "[Desktop Entry]\nType=application\nExec=app\n",
        "[Desktop Entry]\nType=Application\nName=No Exec\n",
        "[Desktop Entry]\nType=Application\nExec=\n",
        "[Desktop Entry]\nType=Application\nExec=%f %U\n",
        "[Desktop Entry]\nType=Application\nExec=\"\" arg\n",
        "[Desktop Entry]\nType=Link\nName=No URL\n",
        "[Desktop Entry]\nType=Link\nURL=\n",
        "[Desktop Entry]\nType=Application\nExec=app \"unbalanced\n",
        "[Desktop Entry]\nType=Application\nExec=sh -c 'unbalanced\n",
        "[Desktop Action x]\nExec=app\n[Desktop Entry]\nType=Application\nExec=app\n",
        "Type=Application\nExec=app\n",
        "[Desktop Entry]\nType=Application\nExec=app\nnot a key value line\n",
        "",
        "\x89PNG\r\n\x1A\n\0\0\0\rIHDR",
    };
    for (const char* text : refused)
        EXPECT_EQ(Resolve(text), std::nullopt) << text;
    // Hidden=false, NoDisplay and TryExec do not keep a dropped entry from launching.
    EXPECT_TRUE(
        Resolve("[Desktop Entry]\nType=Application\nExec=app\nHidden=false\n"
                "NoDisplay=true\nTryExec=/no/such/program\n"));
}

TEST_F(DesktopShortcutTest, WhatCannotBeReadIsNoEntry) {
    const std::string folder = folder_ + "x.desktop";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string fifo = folder_ + "pipe.desktop";
    // A FIFO with no writer would block an ordinary open for reading, so the call must detect it
    // and return without waiting.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: reading must not wait
    std::string large = kFiles;
    // The valid entry plus kMaxShortcutFileBytes '#' characters after its last group is larger
    // than the limit by the length of kFiles. Since the content itself is readable, the refusal
    // rests on the size.
    large += std::string(kMaxShortcutFileBytes, '#');
    const std::string tooLarge = Write("large.desktop", large);
    EXPECT_EQ(ResolveDesktopEntry(folder), std::nullopt);
    EXPECT_EQ(ResolveDesktopEntry(fifo), std::nullopt);
    EXPECT_EQ(ResolveDesktopEntry(tooLarge), std::nullopt);
    EXPECT_EQ(ResolveDesktopEntry(folder_ + "missing.desktop"), std::nullopt);
    EXPECT_EQ(ResolveDesktopEntry(""), std::nullopt);
    if (geteuid() != 0) {  // root reads any file
        const std::string unreadable = Write("unreadable.desktop", kFiles);
        ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
        EXPECT_EQ(ResolveDesktopEntry(unreadable), std::nullopt);
    }
}

// Cut short at every length: read as far as the file goes, or refused as damaged.
TEST_F(DesktopShortcutTest, ACutShortFileIsRefusedOrReadAsFarAsItGoes) {
    const std::string text = kFiles;
    // execEnd is the length just past "%U\n", the first cut at which the whole Exec line is
    // present.
    const std::size_t execEnd = text.find("%U\n") + 3;
    for (std::size_t length = 0; length <= text.size(); ++length) {
        const auto shortcut = Resolve(text.substr(0, length));
        // Below this length the cut does not yet include "Exec=n", so there is no program word; at
        // exactly this length Exec is "n".
        if (length < text.find("Exec=n") + 6) {
            EXPECT_EQ(shortcut, std::nullopt) << length;
            continue;
        }
        // A line cut before its '=' (or a group header cut short) is a damaged line.
        const std::string cut = text.substr(0, length);
        const std::string lastLine = cut.substr(cut.rfind('\n') + 1);
        // Lines after the next group's header are not read.
        const bool inMainGroup = length < text.find("new-window]") + 11;
        // For example, a cut ending in "Exec" or "Terminal=" would differ: "Exec" has no '=' and
        // is refused, while "Terminal=" is accepted. An empty last line means the cut ended on a
        // newline and nothing is damaged.
        if (inMainGroup && !lastLine.empty() && lastLine.find('=') == std::string::npos) {
            EXPECT_EQ(shortcut, std::nullopt) << length;
            continue;
        }
        ASSERT_TRUE(shortcut) << length;
        EXPECT_TRUE(shortcut->Path.starts_with("n")) << length;
        if (length >= execEnd) {
            EXPECT_EQ(shortcut->Name, "Files") << length;
            EXPECT_EQ(shortcut->Path, "nautilus") << length;
            EXPECT_EQ(shortcut->Parameters, "--new-window") << length;
            EXPECT_EQ(shortcut->Icon, "theme:org.gnome.Nautilus") << length;
            // The Path line may itself be cut, e.g. "Path=/ho" gives "/ho", so only a prefix of
            // "/home/user" is required.
            EXPECT_TRUE(std::string("/home/user").starts_with(shortcut->WorkingFolder)) << length;
        }
    }
}

TEST_F(DesktopShortcutTest, DamagedBytesNeverCrash) {
    const std::string text = kFiles;
    // Every byte in turn is replaced by each of eight values, which gives eight resolves per byte.
    // Any result is allowed except a crash or an accepted entry without a program.
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (const char value : {'\0', '\n', '"', '\\', '[', '=', '%', '\xFF'}) {
            std::string damaged = text;
            damaged[at] = value;
            const auto shortcut = Resolve(damaged);
            if (shortcut) {
                EXPECT_FALSE(shortcut->Path.empty()) << at;
            }
        }
    }
}

// "\s" in Name and Path becomes a space, a quoted Exec word keeps its space, and on output
// Parameters quotes that word with single quotes.
TEST_F(DesktopShortcutTest, KeepsNonAsciiTextAndEscapes) {
    const auto shortcut = Resolve(
        "[Desktop Entry]\nType=Application\nName=记事本\\s(新)\nIcon=记事本\n"
        "Exec=\"/opt/记事 本/run\" \"文件 名.txt\"\nPath=/opt/记事\\s本\n");
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(*shortcut, (DesktopShortcut{"记事本 (新)", "/opt/记事 本/run", "'文件 名.txt'",
                                          "theme:记事本", "/opt/记事 本"}));
}

}  // namespace
}  // namespace platform
