/*
 * GetTickCount gives milliseconds since system start, wrapping after about 49.7 days.
 */
#include "platform/test_clock.h"

#include <windows.h>

namespace platform {

std::uint32_t SystemTickCount() {
    return GetTickCount();
}

}  // namespace platform
