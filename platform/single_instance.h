#pragma once
// One running copy per class name: an exclusive flock on a lock file in a folder of the
// user's own. The first of these that serves is used: the user's runtime folder
// ($XDG_RUNTIME_DIR); a private folder pondrel-<uid> under the temporary folder ($TMPDIR,
// else /tmp); one of that name under the user's cache folder ($XDG_CACHE_HOME, else
// ~/.cache). A folder serves when it is a real folder (not a link) that belongs to the user,
// is closed to everyone else (mode 0700) and can be written; the private folders are made
// so, and one of the user's own that others may enter is closed first. A folder that others
// share or own could hand the lock, or the requests below, to someone else. The kernel
// releases the lock when the holder ends, even by a crash, so a stale file never blocks a
// new start.
//
// Beside the lock the holder listens on a local socket for one-line requests of other
// processes of the same user, such as the request to show or hide its window, and answers
// each with one line: done, or refused and why.

#include <cstddef>
#include <functional>
#include <string>

class QObject;

namespace platform {

enum class InstanceLock {
    kTaken,        // this process now holds the lock, for its whole life
    kHeldByOther,  // another running process holds it
    kUnavailable,  // no lock file can be made
};

struct InstanceLockResult {
    InstanceLock state = InstanceLock::kUnavailable;
    // For kUnavailable: one line per folder tried, naming it and what is wrong with it (its
    // owner, when that is another user), or the lock file and the system's reason.
    std::string reason;
};

// Takes the lock named className.
[[nodiscard]] InstanceLockResult AcquireInstanceLock(const std::string& className);

// The longest request line, without its line end, that a holder takes.
inline constexpr std::size_t kMaxInstanceRequestBytes = 8192;

// Called with each request line; returns the reason of a refusal, or an empty text when
// the request was carried out.
using InstanceRequestHandler = std::function<std::string(const std::string& request)>;

// For the holder of the lock className: listens while owner lives and calls onRequest, on
// owner's thread, with each request line (without its line end) that a process of the same
// user sends; a longer line than kMaxInstanceRequestBytes is refused unread. Returns false
// when the socket cannot be made.
bool ListenForInstanceRequests(const std::string& className, QObject* owner,
                               InstanceRequestHandler onRequest);

enum class RequestDelivery {
    kDone,          // the holder carried the request out
    kRefused,       // the holder refused it
    kNoHolder,      // no process holds the lock: nobody to ask
    kNotDelivered,  // a holder runs, but the request did not reach it or it did not answer
};

struct InstanceRequestResult {
    RequestDelivery delivery = RequestDelivery::kNotDelivered;
    // For kRefused, the holder's reason; for kNotDelivered and kNoHolder, what failed.
    std::string reason;
};

// Sends one request line to the holder of the lock className and waits for its answer. A
// holder that is still starting is given a few seconds to listen. Needs no application
// object.
[[nodiscard]] InstanceRequestResult SendInstanceRequest(const std::string& className,
                                                        const std::string& request);

}  // namespace platform
