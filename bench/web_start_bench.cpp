// The launcher's start-up with its web panel never loaded, and its memory once the panel
// shows its first page. The real main window starts as the launcher starts it, on Qt's
// offscreen platform, with an empty store.
//
//   bench_web_start measure FOLDER [SERVER]
//       starts this program again as the launcher (below) and prints one line of JSON: the
//       time from the start of the process to the loaded main window, the process's peak
//       memory and whether any of the browser engine was loaded; with SERVER, the panel
//       fetches its list from there after start-up and the memory after the first page is
//       added;
//   bench_web_start launcher FOLDER [SERVER]
//       the launcher itself, on the program folder FOLDER (its "data" folder and the page
//       view module beside it, when there is one).

#include "launcher/app/launcher_model.h"
#include "launcher/app/main_window.h"
#include "launcher/core/app_state.h"
#include "launcher/web/web_panel.h"
#include "tests/support/loaded_libraries.h"

#include <QApplication>
#include <QElapsedTimer>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::int64_t MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A field of /proc/PID/status in KiB.
long StatusKib(const std::string& pid, const std::string& field) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string key;
    long value = 0;
    while (status >> key)
        if (key == field + ":" && status >> value)
            return value;
    return 0;
}

// The resident memory of this process's descendants (the engine's helper processes).
long DescendantsKib() {
    std::vector<std::string> family{std::to_string(getpid())};
    long total = 0;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string pid = entry.path().filename();
            if (pid.find_first_not_of("0123456789") != std::string::npos ||
                std::find(family.begin(), family.end(), pid) != family.end())
                continue;
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            std::istringstream fields(line.substr(line.rfind(')') + 2));
            std::string state, parent;
            fields >> state >> parent;
            if (std::find(family.begin(), family.end(), parent) != family.end()) {
                family.push_back(pid);
                total += StatusKib(pid, "VmRSS");
                grew = true;
            }
        }
    }
    return total;
}

void WaitProcessing(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

int RunLauncher(int argc, char** argv, const std::string& folder, const char* server) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    SetProgramFolderForTesting(folder);
    LauncherModel model;
    MainWindow window(model);
    window.show();
    while (!(window.storeLoaded() && window.isEnabled()))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const std::int64_t ready = MonotonicNs();
    const bool engineAtStart = LibraryLoaded("WebEngine");
    long pageKib = 0;
    long helpersKib = 0;
    if (server) {
        setenv("LAUNCHER_PANEL_SERVER", server, 1);
        window.webPanel()->tick();
        while (!window.webPanel()->view())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        WaitProcessing(5000);  // the page loads and draws
        pageKib = StatusKib("self", "VmRSS");
        helpersKib = DescendantsKib();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %d %ld %ld %ld\n", static_cast<long long>(ready), engineAtStart ? 1 : 0,
                usage.ru_maxrss, pageKib, helpersKib);
    std::fflush(stdout);
    std::_Exit(0);  // the figures are out; ending the engine's processes is not measured
}

int Measure(const char* self, const std::string& folder, const char* server) {
    int output[2];
    if (pipe(output) != 0)
        return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<std::string> words{self, "launcher", folder};
    if (server)
        words.emplace_back(server);
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    pid_t child = 0;
    const std::int64_t started = MonotonicNs();
    if (posix_spawn(&child, self, &actions, nullptr, arguments.data(), environ) != 0)
        return 1;
    close(output[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    long long ready = 0;
    int engineAtStart = 0;
    long peak = 0, pageKib = 0, helpersKib = 0;
    if (std::sscanf(text.c_str(), "%lld %d %ld %ld %ld", &ready, &engineAtStart, &peak, &pageKib,
                    &helpersKib) != 5)
        return 1;
    std::printf(
        "{\"startup_ms\": %.3f, \"peak_kib\": %ld, \"engine_at_start\": %d, "
        "\"page_rss_kib\": %ld, \"helpers_rss_kib\": %ld}\n",
        static_cast<double>(ready - started) / 1e6, peak, engineAtStart, pageKib, helpersKib);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s measure|launcher FOLDER [SERVER]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string folder = argv[2];
    const char* server = argc > 3 ? argv[3] : nullptr;
    if (mode == "launcher") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return RunLauncher(argc, argv, folder, server);
    }
    return Measure(argv[0], folder, server);
}
