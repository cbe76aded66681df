// Start latency of a launch item, from the start request to the top of the started
// program's main: platform::ShellOpen against a bare posix_spawn (then waitpid) of the same
// tiny program, alternately in one run. Also how long each call holds its caller (the
// window thread, for ShellOpen). Prints one JSON line with the microseconds of every round.
// Usage: bench_launch [rounds=500]

#include "base/shell_words.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The time the child wrote at the top of its main, waited for (at most 10 s).
std::optional<long long> ChildMainNs(const std::string& result) {
    for (int i = 0; i < 100000; ++i) {
        long long ns = 0;
        if (std::ifstream(result) >> ns) {
            std::filesystem::remove(result);
            return ns;
        }
        usleep(100);
    }
    return std::nullopt;
}

struct Series {
    std::vector<double> toMainUs;    // from the request to the child's main
    std::vector<double> toReturnUs;  // from the request to the call's return
};

bool Record(Series& series, long long start, long long returned, const std::string& result) {
    const std::optional<long long> main = ChildMainNs(result);
    if (!main)
        return false;
    series.toMainUs.push_back(static_cast<double>(*main - start) / 1e3);
    series.toReturnUs.push_back(static_cast<double>(returned - start) / 1e3);
    return true;
}

bool ThroughShellOpen(Series& series, const std::string& result) {
    const std::string parameters = base::QuoteShellWord(result);
    const long long start = NowNs();
    if (!platform::ShellOpen(LAUNCH_CHILD, parameters, ""))
        return false;
    const long long returned = NowNs();
    return Record(series, start, returned, result);
}

bool ThroughPosixSpawn(Series& series, const std::string& result) {
    char* argv[] = {const_cast<char*>(LAUNCH_CHILD), const_cast<char*>(result.c_str()), nullptr};
    const long long start = NowNs();
    pid_t child = 0;
    if (posix_spawn(&child, LAUNCH_CHILD, nullptr, nullptr, argv, environ) != 0)
        return false;
    const long long returned = NowNs();
    const bool recorded = Record(series, start, returned, result);
    waitpid(child, nullptr, 0);
    return recorded;
}

void PrintSeries(const char* name, const Series& series, const char* after) {
    std::printf("\"%s\": {\"main_us\": [", name);
    for (std::size_t i = 0; i < series.toMainUs.size(); ++i)
        std::printf("%s%.1f", i ? ", " : "", series.toMainUs[i]);
    std::printf("], \"return_us\": [");
    for (std::size_t i = 0; i < series.toReturnUs.size(); ++i)
        std::printf("%s%.1f", i ? ", " : "", series.toReturnUs[i]);
    std::printf("]}%s", after);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 500;
    // A failure's message box is answered and kept, to be printed instead of shown.
    platform::SetNextMessageBoxAnswers({platform::kIdOk});
    const std::string result = std::filesystem::temp_directory_path().string() + "/bench_launch." +
                               std::to_string(getpid());
    Series warmUp, shellOpen, posixSpawn;
    bool ok = true;
    for (int i = 0; ok && i < 10; ++i)
        ok = ThroughShellOpen(warmUp, result) && ThroughPosixSpawn(warmUp, result);
    // Alternately first, so that neither always runs right after the other's child.
    for (int i = 0; ok && i < rounds; ++i)
        ok = i % 2 ? ThroughShellOpen(shellOpen, result) && ThroughPosixSpawn(posixSpawn, result)
                   : ThroughPosixSpawn(posixSpawn, result) && ThroughShellOpen(shellOpen, result);
    if (!ok) {
        const auto& boxes = platform::ShownMessageBoxes();
        std::fprintf(stderr, "bench_launch: a start failed%s%s\n", boxes.empty() ? "" : ": ",
                     boxes.empty() ? "" : boxes.back().text.c_str());
        return 1;
    }
    std::printf("{\"rounds\": %d, ", rounds);
    PrintSeries("shell_open", shellOpen, ", ");
    PrintSeries("posix_spawn", posixSpawn, "}\n");
    return 0;
}
