#pragma once
// Inside the clock: the replacement that a test put in place and the system's own tick
// count, shared by the tick count (no window toolkit) and the waits (window events).

#include "platform/clock.h"

#include <cstdint>

namespace platform {

ClockForTesting& TestClock();

// Milliseconds from the system's own clock, wrapping at 2^32.
std::uint32_t SystemTickCount();

}  // namespace platform
