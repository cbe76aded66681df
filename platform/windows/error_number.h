#pragma once
// Windows error codes as the errno values that OsResult carries, so that both systems name
// a reason alike.

namespace platform {

// The nearest errno of a Windows error code (GetLastError); EIO for codes without one.
int ErrnoOfWindowsError(unsigned long error);

}  // namespace platform
