/*
 * Gives the updater's tests file helpers, deterministic byte patterns, SHA-256 digests, temporary
 * folders, runs of the real 7za and the sign-package script, and control of child processes. The
 * child helpers share one pid: StartSleeperNamed spawns it, EndOf and StillRuns poll it without
 * blocking and reap it once it ends, and StopChild kills and reaps it.
 */
#include "test_support.h"

#include "platform/clock.h"
#include "platform/process.h"

#include <QProcess>
#include <QStringList>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

// A file that cannot be opened yields an empty string, since nothing is copied into the stream.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written when this
    // returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::string PatternBytes(std::size_t count, unsigned seed) {
    std::string bytes(count, '\0');
    // Each step is a wrapping unsigned linear congruential update; a byte takes bits 16 to 23 of
    // the new state, and the seed only moves the starting point.
    unsigned state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

platform::Sha256Digest DigestOf(const std::string& bytes) {
    platform::Sha256 digest;
    digest.Add(bytes);
    return digest.Finish();
}

TestFolder::TestFolder() : path_(dir_.path().toStdString() + "/") {}

std::string RunForOutput(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    process.start(QString::fromStdString(program), list);
    process.waitForFinished(30000);
    std::string output = process.readAllStandardOutput().toStdString();
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

void Run7z(const std::string& folder, const std::vector<std::string>& arguments) {
    QStringList list{"-bso0"};
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder));
    process.start(LAUNCHER_APP_DIR "/update/7za", list);
    process.waitForFinished(30000);
}

void Make7z(const std::string& archive,
            const std::vector<std::pair<std::string, std::string>>& files) {
    // The source folder is removed when this returns, after 7-Zip has read it.
    const TestFolder source;
    std::vector<std::string> arguments{"a", archive};
    for (const auto& [name, content] : files) {
        std::filesystem::create_directories(
            std::filesystem::path(source.Path() + name).parent_path());
        WriteFile(source.Path() + name, content);
        arguments.push_back(name);
    }
    // Run in the source folder, so the names in the archive keep their relative folders.
    Run7z(source.Path(), arguments);
}

SigningKey MakeSigningKey(const std::string& folder) {
    const std::string tool = LAUNCHER_SOURCE_DIR "/scripts/sign-package";
    // keygen writes update-key.pem and update-key.pub into folder, whose path must end in "/" for
    // the names below.
    RunForOutput(tool, {"keygen", folder});
    return {folder + "update-key.pem", ReadFile(folder + "update-key.pub")};
}

bool SignRelease(const SigningKey& key, const std::string& versionPath,
                 const std::vector<std::string>& packages) {
    std::vector<std::string> arguments{"release", key.privateKeyPath, versionPath};
    arguments.insert(arguments.end(), packages.begin(), packages.end());
    return platform::RunAndWait(LAUNCHER_SOURCE_DIR "/scripts/sign-package", arguments).exitCode ==
           0;
}

void RunOffWindowThread(const std::function<void()>& work) {
    std::atomic<bool> done = false;
    std::thread thread([&] {
        work();
        done = true;
    });
    // This thread's events keep being handled until work returns; done is atomic because both
    // threads use it.
    while (!done)
        platform::WaitProcessingEvents(5);
    thread.join();
}

pid_t StartSleeperNamed(const std::string& path) {
    // copy_file throws when path already exists, so an earlier copy must be removed first; argv[0]
    // is the copy's path, so the process carries its name.
    std::filesystem::copy_file("/bin/sleep", path);
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("60"), nullptr};
    pid_t pid = 0;
    posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
    return pid;
}

int EndOf(pid_t pid) {
    int status = 0;
    // Polls 200 times, 10 ms apart: an ended child gives its signal number, or -1 when it exited
    // rather than being killed.
    for (int wait = 0; wait < 200; ++wait) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
        usleep(10000);
    }
    StopChild(pid);
    return 0;
}

bool StillRuns(pid_t pid) {
    int status = 0;
    // WNOHANG gives 0 while the child runs; a child found ended is reaped here.
    return waitpid(pid, &status, WNOHANG) == 0;
}

void StopChild(pid_t pid) {
    // SIGKILL cannot be caught, and the blocking waitpid reaps the child.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}
