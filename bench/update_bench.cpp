// The whole update program against the shell tools doing the same job, in one run, on one
// package served by nginx on loopback. Each round runs, interleaved:
//   baseline   curl -o of the package, then sha256sum of the downloaded file
//   + unpack   the same, then 7-Zip unpacking it into a fresh folder
//   update     the update program from start to end: version file and signature, the
//              package downloaded and checked as it arrives, the launcher stand-in ended,
//              the package unpacked into a fresh folder, all message boxes answered at once
// and prints the medians of wall time and of CPU time (user and system, children included:
// steadier than wall time on a busy machine), the ratios and the peak memory of each (maximum
// resident set, from wait4: a process together with the children it waited for). The update
// program's own peak, without its archiver, is read from its /proc status (VmHWM) every millisecond
// while it runs.
// Usage: bench_update [megabytes=200] [rounds=5]

#include "test_servers.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
    int exitCode = -1;
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKib = 0;
    long ownPeakKib = 0;  // the process alone, as last seen while it ran
};

// The process's peak resident set so far (VmHWM), or 0 once it has ended.
long OwnPeakKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

double CpuSeconds(const rusage& usage) {
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Waits for pid to end, sampling its own peak meanwhile.
void WaitSampling(pid_t pid, int& status, rusage& usage, long& ownPeakKib) {
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        ownPeakKib = std::max(ownPeakKib, OwnPeakKib(pid));
        usleep(1000);
    }
}

// Runs a program to its end in folder with extra environment lines ("NAME=value").
Run RunProgram(const std::vector<std::string>& command, const std::string& folder = {},
               const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp(extraEnvironment.size());
    std::transform(extraEnvironment.begin(), extraEnvironment.end(), envp.begin(),
                   [](const std::string& line) { return const_cast<char*>(line.c_str()); });
    for (char** line = environ; *line; ++line)
        envp.push_back(*line);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The programs' own output would only slow the figures.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    Run run;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        WaitSampling(pid, status, usage, run.ownPeakKib);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peakKib = usage.ru_maxrss;
        run.cpuSeconds = CpuSeconds(usage);
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Both runs one after the other, as one job: times add up, the peak is the larger one.
Run Then(const Run& first, const Run& second) {
    return {first.exitCode != 0 ? first.exitCode : second.exitCode, first.seconds + second.seconds,
            first.cpuSeconds + second.cpuSeconds, std::max(first.peakKib, second.peakKib), 0};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// megabytes of bytes that do not compress, written fast.
void WriteNoise(const std::string& path, long long megabytes) {
    std::ofstream file(path, std::ios::binary);
    std::vector<std::uint64_t> block((1 << 20) / sizeof(std::uint64_t));
    std::uint64_t state = 88172645463325252ull;
    for (long long i = 0; i < megabytes; ++i) {
        for (std::uint64_t& word : block) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        file.write(reinterpret_cast<const char*>(block.data()),
                   static_cast<std::streamsize>(block.size() * sizeof(std::uint64_t)));
    }
}

// A new empty folder at path: the path, or "" when it could not be made.
std::string MakeFolder(const std::string& path) {
    std::error_code error;
    fs::remove_all(path, error);
    return fs::create_directories(path, error) ? path : std::string();
}

struct Series {
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    long peakKib = 0;
    long ownPeakKib = 0;
    void Add(const Run& run) {
        seconds.push_back(run.seconds);
        cpuSeconds.push_back(run.cpuSeconds);
        peakKib = std::max(peakKib, run.peakKib);
        ownPeakKib = std::max(ownPeakKib, run.ownPeakKib);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    NginxServer nginx;
    if (!nginx.Started()) {
        std::fprintf(stderr, "nginx did not start\n");
        return 1;
    }
    const std::string work = nginx.Root() + "../bench/";
    const std::string archiver = LAUNCHER_APP_DIR "/update/7za";
    const std::string tool = LAUNCHER_SOURCE_DIR "/scripts/sign-package";

    // The release: one package of noise (stored, as noise does not compress), signed.
    if (MakeFolder(work + "source").empty())
        return 1;
    WriteNoise(work + "source/payload.bin", megabytes);
    if (MakeFolder(nginx.Root() + "tool").empty())
        return 1;
    const std::string package = nginx.Root() + "pkg1.7z";
    RunProgram({archiver, "a", "-mx0", package, "payload.bin"}, work + "source");
    fs::remove_all(work + "source");
    const std::string version = nginx.Root() + "tool/version";
    std::ofstream(version, std::ios::binary)
        << "[data]\r\nversion=2.0\r\ncount=1\r\npath1=" << nginx.Url("/pkg1.7z") << "\r\n";
    RunProgram({tool, "keygen", work + "key"});
    if (RunProgram({tool, "release", work + "key/update-key.pem", version, package}).exitCode) {
        std::fprintf(stderr, "the release could not be signed\n");
        return 1;
    }

    // The update program in a folder of its own, and a launcher stand-in to end.
    const std::string app = MakeFolder(work + "app/");
    fs::copy_file(LAUNCHER_APP_DIR "/update/update", app + "update");
    fs::create_symlink(fs::read_symlink(archiver), app + "7za");
    fs::copy_file(work + "key/update-key.pub", app + "update-key.pub");
    fs::copy_file("/bin/sleep", work + "launcher");
    const std::string runtime = MakeFolder(work + "runtime");
    fs::permissions(runtime, fs::perms::owner_all);
    const std::vector<std::string> environment{
        "QT_QPA_PLATFORM=offscreen", "LAUNCHER_UPDATE_SERVER=" + nginx.Url(""),
        "LAUNCHER_MESSAGEBOX_ANSWERS=6,1,1", "XDG_RUNTIME_DIR=" + runtime};

    Series baseline, withUnpack, update;
    for (int round = 0; round < rounds; ++round) {
        const std::string downloaded = work + "downloaded.7z";
        fs::remove(downloaded);
        // One after the other (the order of a call's arguments is not).
        const Run curl = RunProgram({"curl", "-s", "-o", downloaded, nginx.Url("/pkg1.7z")});
        const Run fetched = Then(curl, RunProgram({"sha256sum", downloaded}));
        baseline.Add(fetched);
        const std::string unpacked = MakeFolder(work + "unpacked");
        withUnpack.Add(
            Then(fetched, RunProgram({archiver, "x", "-y", "-spd", downloaded}, unpacked)));
        if (fetched.exitCode != 0) {
            std::fprintf(stderr, "curl or sha256sum failed\n");
            return 1;
        }

        const std::string target = MakeFolder(work + "target/");
        pid_t launcher = 0;
        char* sleeper[] = {const_cast<char*>("launcher"), const_cast<char*>("60"), nullptr};
        const std::string launcherPath = work + "launcher";
        posix_spawn(&launcher, launcherPath.c_str(), nullptr, nullptr, sleeper, environ);
        const Run run =
            RunProgram({app + "update", "Zentra_Update", "1.0", std::to_string(launcher), target},
                       work, environment);
        kill(launcher, SIGKILL);
        waitpid(launcher, nullptr, 0);
        if (run.exitCode != 0 ||
            fs::file_size(target + "payload.bin") != static_cast<std::uintmax_t>(megabytes) << 20) {
            std::fprintf(stderr, "the update did not install the package\n");
            return 1;
        }
        update.Add(run);
    }
    fs::remove_all(work);

    const auto mib = [](long kib) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib) / 1024);
        return std::string(text);
    };
    const auto line = [](const char* name, const Series& series, const std::string& peak) {
        std::printf("%-30s %7.3f s  CPU %7.3f s  peak %s\n", name, Median(series.seconds),
                    Median(series.cpuSeconds), peak.c_str());
    };
    const auto ratio = [](const char* name, const Series& a, const Series& b) {
        std::printf("%-46s wall %.3f  CPU %.3f\n", name, Median(a.seconds) / Median(b.seconds),
                    Median(a.cpuSeconds) / Median(b.cpuSeconds));
    };
    std::printf("package: %lld MB, rounds: %d (medians)\n", megabytes, rounds);
    line("curl -o + sha256sum:", baseline, mib(baseline.peakKib));
    line("curl -o + sha256sum + 7za x:", withUnpack, mib(withUnpack.peakKib));
    line("update (whole program):", update,
         mib(update.ownPeakKib) + " alone, " + mib(update.peakKib) + " with its 7za");
    ratio("ratio update / (curl -o + sha256sum):", update, baseline);
    ratio("ratio update / (curl -o + sha256sum + 7za x):", update, withUnpack);
    return 0;
}
