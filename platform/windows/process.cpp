/*
 * Starts programs and ends processes by id on Windows. KillProcessOfProgram opens a process by pid
 * and uses runsProgram to compare its image file name with the wanted program, case-insensitively.
 * Only when the names match does it terminate the process and wait for it to end. RunAndWait and
 * StartDetached both go through startProcess, which converts the UTF-8 program, arguments and
 * folder to UTF-16 and builds the command line with quotedArgument. startProcess closes the thread
 * handle at once and leaves the process handle to its caller, which either waits on it through
 * ProcessHandle or closes it. Failures come back as an OsResult with an errno and the program
 * name.
 */
#include "platform/process.h"

#include "platform/windows/error_number.h"
#include "platform/windows/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <utility>

namespace platform {
namespace {

// Owns one process handle and closes it when destroyed, unless it is null (OpenProcess returns
// null on failure). Copying is deleted so the handle is closed exactly once.
class ProcessHandle {
public:
    explicit ProcessHandle(HANDLE handle) : handle_(handle) {}
    ~ProcessHandle() {
        if (handle_)
            CloseHandle(handle_);
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

std::wstring lowerCase(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

// Whether the image that process runs is the program programName: its file name, compared
// as Windows compares names (without case), with or without the ".exe" of programs.
bool runsProgram(HANDLE process, const std::string& programName) {
    wchar_t image[MAX_PATH * 4];
    // length goes in as the buffer's capacity in characters and comes out as the number written,
    // without the terminator; a path longer than the buffer makes the call fail, which gives
    // false.
    DWORD length = sizeof image / sizeof image[0];
    if (!QueryFullProcessImageNameW(process, 0, image, &length))
        return false;
    const std::wstring path(image, length);
    // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // taken; e.g. "C:\Apps\Tool.EXE" gives "tool.exe".
    const std::wstring file = lowerCase(path.substr(path.find_last_of(L"\\/") + 1));
    const std::wstring wanted = lowerCase(WideFromUtf8(programName));
    // Example: programName "Tool" matches "tool.exe" through the added suffix, and "tool.exe"
    // matches directly. An empty or non-UTF-8 name converts to empty and never matches.
    return !wanted.empty() && (file == wanted || file == wanted + L".exe");
}

// One argument as the C runtime of the started program splits it again: quoted when it is
// empty or holds a blank or a quote; backslashes doubled only before a quote.
std::wstring quotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character is known. Example: a, backslash,
        // quote, b gives a, three backslashes, quote, b, so the started program reads one
        // backslash and a literal quote.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // Trailing backslashes are doubled so the closing quote is not escaped; e.g. "C:\my dir\"
    // becomes "C:\my dir\\" inside the quotes.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

}  // namespace

bool KillProcessOfProgram(int pid, const std::string& programName,
                          std::chrono::milliseconds waitForEnd) {
    // Zero and negative ids are refused before anything is opened.
    if (pid <= 0)
        return false;
    // The handle pins the process: a pid reused meanwhile is never hit.
    const ProcessHandle process(
        OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                    static_cast<DWORD>(pid)));
    if (!process.get())
        return false;
    // The clamp keeps the wait between 0 and INFINITE - 1: a negative duration waits 0 ms, and a
    // huge one stays bounded instead of turning into an endless wait.
    const auto wait =
        static_cast<DWORD>(std::clamp<long long>(waitForEnd.count(), 0, INFINITE - 1));
    // Short-circuit order matters: the process is terminated only after its name matches. The
    // result is true only if it also ends within the wait; it ends with exit code 1.
    return runsProgram(process.get(), programName) && TerminateProcess(process.get(), 1) &&
           WaitForSingleObject(process.get(), wait) == WAIT_OBJECT_0;
}

namespace {

// Starts program with the arguments in workingFolder; started holds its handles once it
// runs.
OsResult startProcess(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder, PROCESS_INFORMATION& started) {
    const OsResult notUtf8 = OsResult::Failure(EINVAL, program);  // no text of ours
    const std::wstring wideProgram = WideFromUtf8(program);
    // An empty program, or one that is not valid UTF-8, is refused.
    if (wideProgram.empty())
        return notUtf8;
    std::wstring commandLine = quotedArgument(wideProgram);
    for (const std::string& argument : arguments) {
        const std::wstring wide = WideFromUtf8(argument);
        // An empty argument is allowed and quoted as "", but a non-empty one that converts to
        // empty is not UTF-8.
        if (wide.empty() && !argument.empty())
            return notUtf8;
        commandLine += L" " + quotedArgument(wide);
    }
    const std::wstring folder = WideFromUtf8(workingFolder);
    if (!workingFolder.empty() && folder.empty())
        return notUtf8;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The command line is passed through data() because CreateProcessW needs a writable buffer.
    // Handles are not inherited, the environment is the caller's, and a null folder keeps the
    // caller's current folder.
    if (!CreateProcessW(wideProgram.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started))
        return OsResult::Failure(ErrnoOfWindowsError(GetLastError()), program);
    // Only the process handle stays open in started; the caller must close or wrap it.
    CloseHandle(started.hThread);
    return {};
}

}  // namespace

ProcessRun RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder) {
    PROCESS_INFORMATION started{};
    // A start failure reports exit code -1 together with the start error.
    if (OsResult result = startProcess(program, arguments, workingFolder, started); !result)
        return {-1, std::move(result)};
    // From here the process handle is closed on every return path.
    const ProcessHandle process(started.hProcess);
    DWORD exitCode = 0;
    // Waits without limit for the program to end, then reads its exit code; either failure gives
    // -1 with the Windows error.
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.get(), &exitCode))
        return {-1, OsResult::Failure(ErrnoOfWindowsError(GetLastError()), program)};
    return {static_cast<int>(exitCode), {}};
}

OsResult StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& workingFolder) {
    PROCESS_INFORMATION started{};
    OsResult result = startProcess(program, arguments, workingFolder, started);
    // Closing the handle does not stop the program; started holds a handle only on success.
    if (result)
        CloseHandle(started.hProcess);
    return result;
}

}  // namespace platform
