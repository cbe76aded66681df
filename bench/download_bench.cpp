// Downloads one large file from nginx on loopback, alternately with the curl program
// ("curl -o", the baseline) and with the updater's downloader showing its progress in a real
// UpdaterWindow, and prints the median times, their ratio and the CPU time that the progress
// display costs per MB (inside the per-block callback on the download thread, and on the
// window thread, which repaints the label and the bar).
// Usage: bench_download [megabytes=200] [rounds=5]   (QT_QPA_PLATFORM=offscreen)

#include "test_servers.h"
#include "updater/download_table.h"
#include "updater/updater_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void WriteLargeFile(const std::string& path, long long megabytes) {
    std::ofstream file(path, std::ios::binary);
    std::string block(1 << 20, '\0');
    for (long long i = 0; i < megabytes; ++i) {
        for (std::size_t j = 0; j < block.size(); j += 4096)
            block[j] = static_cast<char>(i + static_cast<long long>(j));
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

double CurlSeconds(const std::string& url, const std::string& target) {
    std::filesystem::remove(target);
    const Clock::time_point start = Clock::now();
    QProcess::execute("curl",
                      {"-s", "-o", QString::fromStdString(target), QString::fromStdString(url)});
    return Seconds(Clock::now() - start);
}

struct UpdaterRun {
    double seconds = 0;
    double callbackCpu = 0;  // seconds inside the progress routine, download thread
    double windowCpu = 0;    // seconds of the window thread while the download ran
};

// One download as the update flow makes it: from a thread of its own, with the window's
// progress routine, while the window thread runs its event loop.
UpdaterRun UpdaterDownload(UpdaterWindow& window, const std::string& url,
                           const std::string& target) {
    std::filesystem::remove(target);
    UpdaterRun run;
    const ProgressCallback show = window.ProgressRoutine();
    const ProgressCallback timed = [&](std::int64_t total, std::int64_t done, std::int32_t elapsed,
                                       std::int64_t received) {
        // The routine does not block, so its wall time is its CPU time; the steady clock
        // costs far less per call than a thread CPU clock would.
        const Clock::time_point before = Clock::now();
        show(total, done, elapsed, received);
        run.callbackCpu += Seconds(Clock::now() - before);
    };
    QEventLoop loop;
    const double windowBefore = ThreadCpuSeconds();
    const Clock::time_point start = Clock::now();
    std::thread flow([&] {
        WaitForDownload(StartDownload(url, target, timed));
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    run.seconds = Seconds(Clock::now() - start);
    run.windowCpu = ThreadCpuSeconds() - windowBefore;
    flow.join();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    NginxServer nginx;
    if (!nginx.Started()) {
        std::fprintf(stderr, "nginx did not start\n");
        return 1;
    }
    WriteLargeFile(nginx.Root() + "large.bin", megabytes);
    const std::string url = nginx.Url("/large.bin");
    const std::string target = nginx.Root() + "../downloaded.bin";
    UpdaterWindow window;
    window.show();

    std::vector<double> curl, updater, callbackCpu, windowCpu;
    for (int round = 0; round < rounds; ++round) {
        curl.push_back(CurlSeconds(url, target));
        const UpdaterRun run = UpdaterDownload(window, url, target);
        if (std::filesystem::file_size(target) != static_cast<std::uintmax_t>(megabytes << 20)) {
            std::fprintf(stderr, "incomplete download\n");
            return 1;
        }
        updater.push_back(run.seconds);
        callbackCpu.push_back(run.callbackCpu);
        windowCpu.push_back(run.windowCpu);
    }
    const double mb = static_cast<double>(megabytes);
    std::printf("file: %lld MB, rounds: %d (medians)\n", megabytes, rounds);
    std::printf("curl -o:            %.3f s\n", Median(curl));
    std::printf("update downloader:  %.3f s\n", Median(updater));
    std::printf("time ratio (update / curl): %.3f\n", Median(updater) / Median(curl));
    std::printf("progress callback CPU, download thread: %.2f us/MB\n",
                Median(callbackCpu) / mb * 1e6);
    std::printf("window thread CPU (repaints of label and bar): %.2f us/MB\n",
                Median(windowCpu) / mb * 1e6);
    return 0;
}
