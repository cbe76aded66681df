/*
 * TickCount uses the tickCount of a test's replacement clock when one is set, and the system's
 * milliseconds otherwise.
 */
#include "platform/test_clock.h"

#include <utility>

namespace platform {

ClockForTesting& TestClock() {
    static ClockForTesting clock;
    return clock;
}

std::uint32_t TickCount() {
    if (TestClock().tickCount)
        return TestClock().tickCount();
    return SystemTickCount();
}

void SetClockForTesting(ClockForTesting clock) {
    TestClock() = std::move(clock);
}

}  // namespace platform
