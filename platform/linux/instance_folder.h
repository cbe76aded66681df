#pragma once
// What the single-instance lock and its requests share: the folder of the locks and their
// request sockets (the first place in line that is a real folder of the user's own, closed
// to everyone else; see platform/single_instance.h for the places and why), the names in
// it, and the answers to a request.

#include <sys/un.h>

#include <string>

namespace platform {

struct InstanceFolder {
    std::string path;  // empty when no place serves
    // One line per place passed over: the folder, "：" and what is wrong with it.
    std::string problems;
};

// Makes the private folders on the way when they are missing.
InstanceFolder FindInstanceFolder();

// A class name names a lock when it is a plain file name.
bool IsPlainLockName(const std::string& className);

// The address of the local socket at path; false, with errno set, when path is too long for
// one.
bool MakeSocketAddress(const std::string& path, sockaddr_un& address);

// The endings of the lock file and of the request socket after the class name.
inline constexpr char kLockEnding[] = ".lock";
inline constexpr char kSocketEnding[] = ".socket";

// A request line is answered with one line: kDoneAnswer, or kRefusedAnswer and the reason.
inline constexpr char kDoneAnswer[] = "done";
inline constexpr char kRefusedAnswer[] = "refused: ";

}  // namespace platform
