#pragma once
// Whether the browser engine's sandbox can run in this process's setting. Its start needs a
// user other than root and child processes in new user, PID and network namespaces, which
// many containers forbid; where they are forbidden the engine's pages do not start at all
// unless the sandbox is switched off.

namespace platform {

// False under the root user, or when a child in new namespaces cannot be started (the
// check starts one, which ends at once).
bool BrowserSandboxCanRun();

}  // namespace platform
