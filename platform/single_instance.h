#pragma once
// One running copy per class name: an exclusive flock on a lock file in the user's runtime
// folder ($XDG_RUNTIME_DIR, else a per-user folder under /tmp). The kernel releases the lock
// when the holder ends, even by a crash, so a stale file never blocks a new start.
//
// Beside the lock the holder listens on a local socket for one-line requests of other
// processes of the same user, such as the request to show or hide its window.

#include <functional>
#include <string>

class QObject;

namespace platform {

// Takes the lock named className and keeps it for the life of the process. Returns false
// when another process holds it (or the lock file cannot be opened).
bool AcquireInstanceLock(const std::string& className);

// For the holder of the lock className: listens while owner lives and calls onRequest, on
// owner's thread, with each request line (without its line end) that a process of the same
// user sends. Returns false when the socket cannot be made.
bool ListenForInstanceRequests(const std::string& className, QObject* owner,
                               std::function<void(const std::string&)> onRequest);

// Sends one request line to the holder of the lock className. Returns false when no
// holder listens. Needs no application object.
bool SendInstanceRequest(const std::string& className, const std::string& request);

}  // namespace platform
