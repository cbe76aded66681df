#include "platform/shell_open.h"

#include "base/shell_words.h"
#include "platform/files.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {
namespace {

std::string& DesktopOpener() {
    static std::string program = "xdg-open";
    return program;
}

void ShowError(const std::string& text) {
    ShowMessageBox(text, kMbIconError, "提示：");
}

// Message boxes belong to the window thread: from any other one the box is posted there.
void ShowErrorOnWindowThread(std::string text) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [text = std::move(text)] { ShowError(text); }, Qt::QueuedConnection);
}

std::string NoHandlerText(const std::string& path) {
    return "没有可以打开“" + path + "”的程序。";
}

// Why a start failed, in plain words: a missing working folder by name, the common errors
// in Chinese, any other as the system words it.
std::string StartFailureReason(int error, const std::string& folder) {
    if (!folder.empty() && !IsFolder(folder))
        return "工作文件夹“" + folder + "”不存在";
    switch (error) {
        case ENOENT:
            return "找不到程序或它的解释程序";
        case EACCES:
            return "没有权限";
        case ENOEXEC:
            return "文件格式无法执行";
        default:
            return std::strerror(error);
    }
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeCharacter(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// "scheme://…" with a scheme as URLs spell it (a letter, then letters, digits, + - .), or
// "mailto:…" in any case.
bool IsUrl(std::string_view text) {
    constexpr std::string_view kMailto = "mailto:";
    if (text.size() >= kMailto.size() &&
        std::equal(kMailto.begin(), kMailto.end(), text.begin(),
                   [](char lower, char c) { return lower == (IsAsciiLetter(c) ? c | 0x20 : c); }))
        return true;
    const std::size_t schemeEnd = text.find("://");
    return schemeEnd != std::string_view::npos && schemeEnd > 0 && IsAsciiLetter(text[0]) &&
           std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(schemeEnd),
                       IsSchemeCharacter);
}

// A regular file (or a link to one) that this user may execute.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// Whether a regular file starts as the kernel runs it directly: an ELF image or a "#!" script.
bool StartsAsProgram(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return false;
    char head[4] = {};
    ssize_t got = 0;
    do
        got = read(file, head, sizeof head);
    while (got < 0 && errno == EINTR);
    close(file);
    const std::string_view start(head, got > 0 ? static_cast<std::size_t>(got) : 0);
    return start == "\177ELF" || start.substr(0, 2) == "#!";
}

enum class Target { Missing, Program, ForTheDesktop };

Target TargetOf(const std::string& path) {
    if (!IsFolder(path) && !FileExists(path))
        return Target::Missing;
    return IsExecutableFile(path) && StartsAsProgram(path) ? Target::Program
                                                           : Target::ForTheDesktop;
}

// path made absolute against the current folder, so that neither a working folder nor a
// leading "-" changes what it names; as it is when the current folder is unknown.
std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

struct Spawned {
    pid_t pid = -1;
    int error = 0;  // an errno value, 0 when the child runs
};

// Starts program (searched on PATH when searchPath) with argv, in folder ("" = this
// process's own), without a shell. The child starts with default signal handling, no
// blocked signals and only descriptors 0, 1 and 2: what the launcher ignores, blocks or
// holds open (a lock, a socket) is none of its business.
Spawned Spawn(const std::string& program, const std::vector<std::string>& argv,
              const std::string& folder, bool searchPath) {
    std::vector<char*> pointers;
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    Spawned spawned;
    spawned.error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (spawned.error == 0 && !folder.empty())
        spawned.error = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (spawned.error == 0) {
        const auto start = searchPath ? posix_spawnp : posix_spawn;
        spawned.error =
            start(&spawned.pid, program.c_str(), &actions, &attributes, pointers.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

// Waits for the child on a thread of its own, so that the window thread never blocks, and
// then hands its wait status to whenEnded (on that thread) when one is given.
void ReapInBackground(pid_t child, std::function<void(int status)> whenEnded) {
    try {
        std::thread([child, whenEnded = std::move(whenEnded)] {
            int status = 0;
            while (waitpid(child, &status, 0) < 0)
                if (errno != EINTR)
                    return;
            if (whenEnded)
                whenEnded(status);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child stays a zombie until the launcher ends.
    }
}

// Hands target to the desktop opener, which runs in folder when that is one (what it starts
// inherits it), else in the launcher's own. Its failure is told naming file: at once when it
// cannot start, or when it ends with a failure (2: the target is missing; any other:
// nothing can open it).
bool OpenOnTheDesktop(const std::string& file, const std::string& target,
                      const std::string& folder) {
    const std::string& opener = DesktopOpener();
    const Spawned spawned =
        Spawn(opener, {opener, target}, !folder.empty() && IsFolder(folder) ? folder : "", true);
    if (spawned.error != 0) {
        ShowError(NoHandlerText(file));
        return false;
    }
    ReapInBackground(spawned.pid, [file](int status) {
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            ShowErrorOnWindowThread(WEXITSTATUS(status) == 2 ? NotFoundText(file)
                                                             : NoHandlerText(file));
    });
    return true;
}

// Starts the program at path directly, called file (its argv[0]), with the parameters as
// words. How it ends later is its own business.
bool StartProgram(const std::string& file, const std::string& path, const std::string& parameters,
                  const std::string& folder) {
    std::vector<std::string> argv = base::SplitShellWords(parameters);
    argv.insert(argv.begin(), file);
    const Spawned spawned = Spawn(Absolute(path), argv, folder, false);
    if (spawned.error != 0) {
        ShowError("无法启动“" + file + "”：" + StartFailureReason(spawned.error, folder) + "。");
        return false;
    }
    ReapInBackground(spawned.pid, nullptr);
    return true;
}

}  // namespace

std::string NotFoundText(const std::string& path) {
    return "找不到“" + path + "”。请确认路径是否正确，然后再试一次。";
}

std::optional<std::string> FindProgramOnPath(const std::string& name) {
    const char* variable = std::getenv("PATH");
    std::string_view folders = variable ? variable : "/bin:/usr/bin";
    while (true) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        const std::string candidate = folder.empty() ? name : std::string(folder) + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
        if (colon == std::string_view::npos)
            return std::nullopt;
        folders.remove_prefix(colon + 1);
    }
}

bool ShellOpen(const std::string& file, const std::string& parameters, const std::string& folder) {
    // A NUL byte would cut the name short and so name something else.
    if (file.find('\0') != std::string::npos) {
        ShowError(NotFoundText(file));
        return false;
    }
    if (IsUrl(file))
        return OpenOnTheDesktop(file, file, "");
    std::string path = file;
    if (file.find('/') == std::string::npos) {
        const std::optional<std::string> found = FindProgramOnPath(file);
        if (!found) {
            ShowError(NotFoundText(file));
            return false;
        }
        path = *found;
    }
    switch (TargetOf(path)) {
        case Target::Missing:
            ShowError(NotFoundText(file));
            return false;
        case Target::Program:
            return StartProgram(file, path, parameters, folder);
        case Target::ForTheDesktop:
            return OpenOnTheDesktop(file, Absolute(path), folder);
    }
    return false;
}

void SetDesktopOpenerForTesting(const std::string& program) {
    DesktopOpener() = program;
}

}  // namespace platform
