#pragma once
// The probe program of the lock and process tests, started beside the test: it takes the
// single-instance lock of a class name and waits to be ended.

#include "platform/files.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace test_support {

inline const std::string kProbeProgram = INSTANCE_LOCK_PROBE;

// The probe's file name without a folder or the ".exe" of Windows programs.
inline const std::string kProbeName = "instance_lock_probe";

// A class name that no other run of the tests uses.
inline std::string UniqueClassName() {
    return "LauncherTest_" + std::to_string(std::random_device()());
}

// The probe holding the lock className; holding() tells whether it got there in time.
class LockHolder {
public:
    explicit LockHolder(const std::string& className)
        : ready_(folder_.path() + "/ready"), probe_(kProbeProgram, {className, ready_}) {}

    bool holding() {
        for (int waited = 0; waited < 200 && probe_.running(); ++waited) {
            if (platform::FileExists(ready_))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    ChildProcess& process() { return probe_; }

private:
    TempFolder folder_;
    std::string ready_;
    ChildProcess probe_;
};

}  // namespace test_support
