// The second process of the tests of the single-instance lock and of ending a process.
//   instance_lock_probe NAME        tries to take the lock NAME and exits at once with 0 when
//                                   it was taken, 1 when another holds it, 2 when there is none
//   instance_lock_probe NAME READY  takes the lock, writes the file READY and waits to be
//                                   ended (it ends by itself after a minute)

#include "platform/files.h"
#include "platform/single_instance.h"

#include <chrono>
#include <thread>

namespace {

int exitCodeOf(platform::InstanceLock lock) {
    switch (lock) {
        case platform::InstanceLock::kTaken:
            return 0;
        case platform::InstanceLock::kHeldByOther:
            return 1;
        case platform::InstanceLock::kUnavailable:
            break;
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 3;
    const platform::InstanceLock lock = platform::AcquireInstanceLock(argv[1]).state;
    if (argc == 2)
        return exitCodeOf(lock);
    if (lock != platform::InstanceLock::kTaken || !platform::WriteWholeFile(argv[2], "ready"))
        return 4;
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
}
