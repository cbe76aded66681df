#pragma once
// The peak resident memory of this process, read from the process itself.

#include <fstream>
#include <string>

namespace bench {

// The peak resident size of this process in KiB (since it was last reset), or -1.
inline long PeakResidentKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace bench
