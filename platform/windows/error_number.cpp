/*
 * Maps Windows error codes onto errno values by their meaning: missing files, paths or drives give
 * ENOENT, and denied, shared or locked access gives EACCES. A full disk gives ENOSPC, and an
 * existing name gives EEXIST.
 */
#include "platform/windows/error_number.h"

#include <windows.h>

#include <cerrno>

namespace platform {

int ErrnoOfWindowsError(unsigned long error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return EINVAL;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        // Any code that is not listed falls back to EIO, ERROR_SUCCESS included.
        default:
            return EIO;
    }
}

}  // namespace platform
