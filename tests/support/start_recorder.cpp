// A program for the tests of starting programs. Writes how it was started to the file named
// by START_RECORD, as NUL-terminated fields: its executable, its working folder, the
// descriptors above 2 it was given (each followed by a blank), its blocked and ignored
// signals (the hex masks of /proc/self/status, joined by a blank), then its arguments from
// argv[0] on. The file appears whole (written beside it, then renamed). Then, when
// START_GATE names a file, waits for that file (at most 10 s), and exits with the code in
// START_EXIT (0 without it).

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Looked for before anything of this program's own is opened.
std::string DescriptorsAbove2() {
    std::string descriptors;
    for (int descriptor = 3; descriptor < 1024; ++descriptor)
        if (fcntl(descriptor, F_GETFD) != -1)
            descriptors += std::to_string(descriptor) + ' ';
    return descriptors;
}

std::string SignalMasks() {
    std::ifstream status("/proc/self/status");
    std::string blocked, ignored;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigBlk:\t", 0) == 0)
            blocked = line.substr(8);
        if (line.rfind("SigIgn:\t", 0) == 0)
            ignored = line.substr(8);
    }
    return blocked + ' ' + ignored;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string descriptors = DescriptorsAbove2();
    if (const char* record = std::getenv("START_RECORD")) {
        std::error_code error;
        std::string fields = fs::read_symlink("/proc/self/exe", error).string() + '\0' +
                             fs::current_path(error).string() + '\0' + descriptors + '\0' +
                             SignalMasks() + '\0';
        for (int i = 0; i < argc; ++i)
            fields += std::string(argv[i]) + '\0';
        const std::string part = std::string(record) + ".part";
        std::ofstream(part, std::ios::binary) << fields;
        std::rename(part.c_str(), record);
    }
    if (const char* gate = std::getenv("START_GATE"))
        for (int i = 0; i < 1000 && !fs::exists(gate); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const char* code = std::getenv("START_EXIT");
    return code ? std::atoi(code) : 0;
}
