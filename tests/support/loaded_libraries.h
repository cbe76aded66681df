#pragma once
// Whether this process has loaded a library whose path contains a text: the web panel's
// tests and benchmark check that the browser engine stays out until the first page.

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
