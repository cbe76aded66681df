#pragma once
// The folder of the single-instance locks and their request sockets: the first place in
// line that is a real folder of the user's own, closed to everyone else (see
// platform/single_instance.h for the places and why).

#include <string>

namespace platform {

struct InstanceFolder {
    std::string path;  // empty when no place serves
    // One line per place passed over: the folder, "：" and what is wrong with it.
    std::string problems;
};

// Makes the private folders on the way when they are missing.
InstanceFolder FindInstanceFolder();

}  // namespace platform
