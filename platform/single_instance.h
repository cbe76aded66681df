#pragma once
// One running copy per class name: an exclusive flock on a lock file in the user's runtime
// folder ($XDG_RUNTIME_DIR). When that folder is missing or the user may not write to it,
// the lock lies in a private folder of the user under the temporary folder ($TMPDIR, else
// /tmp), made with mode 0700 and used only when it is a real folder that the user owns. The
// kernel releases the lock when the holder ends, even by a crash, so a stale file never
// blocks a new start.
//
// Beside the lock the holder listens on a local socket for one-line requests of other
// processes of the same user, such as the request to show or hide its window.

#include <functional>
#include <string>

class QObject;

namespace platform {

enum class InstanceLock {
    kTaken,        // this process now holds the lock, for its whole life
    kHeldByOther,  // another running process holds it
    kUnavailable,  // no lock file can be made
};

// Takes the lock named className.
[[nodiscard]] InstanceLock AcquireInstanceLock(const std::string& className);

// For the holder of the lock className: listens while owner lives and calls onRequest, on
// owner's thread, with each request line (without its line end) that a process of the same
// user sends. Returns false when the socket cannot be made.
bool ListenForInstanceRequests(const std::string& className, QObject* owner,
                               std::function<void(const std::string&)> onRequest);

// Sends one request line to the holder of the lock className. Returns false when no
// holder listens. Needs no application object.
[[nodiscard]] bool SendInstanceRequest(const std::string& className, const std::string& request);

}  // namespace platform
