#include "platform/test_clock.h"

#include <chrono>

namespace platform {

// Counted from the first call, on the monotonic clock, so that setting the time of day
// never moves it.
std::uint32_t SystemTickCount() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point started = Clock::now();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    return static_cast<std::uint32_t>(elapsed.count());
}

}  // namespace platform
