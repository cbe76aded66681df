#pragma once
// Whether this process has loaded a library whose path contains a text: the web panel's
// tests and benchmark check that the browser engine stays out until the first page.
// And a way to keep libraries loaded, for the leak checker.

#include <dlfcn.h>

#include <fstream>
#include <string>
#include <string_view>

inline bool LibraryLoaded(std::string_view part) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// Keeps every loaded library whose path contains a text loaded until the process ends, even
// when its user closes it, so that what its variables point to stays reachable for the leak
// checker, which runs at the very end.
inline void KeepLoaded(std::string_view part) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (const std::size_t path = line.find('/');
            path != std::string::npos && line.find(part) != std::string::npos)
            dlopen(line.c_str() + path, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
