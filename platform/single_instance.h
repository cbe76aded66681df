#pragma once
// One running copy per class name: an exclusive flock on a lock file in the user's runtime
// folder ($XDG_RUNTIME_DIR, else a per-user folder under /tmp). The kernel releases the lock
// when the holder ends, even by a crash, so a stale file never blocks a new start.

#include <string>

namespace platform {

// Takes the lock named className and keeps it for the life of the process. Returns false
// when another process holds it (or the lock file cannot be opened).
bool AcquireInstanceLock(const std::string& className);

}  // namespace platform
