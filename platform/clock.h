#pragma once
// The tick count and the waits that keep windows repainting. Tests replace both through
// SetClockForTesting so that designed pauses do not make them sleep.

#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 like the original tick count.
std::uint32_t TickCount();

// Handles the queued window events once.
void ProcessPendingEvents();

// Keeps handling window events for the given time.
void WaitProcessingEvents(int milliseconds);

struct ClockForTesting {
    std::function<std::uint32_t()> tickCount;
    std::function<void(int milliseconds)> wait;
};
// Replaces the tick count and the wait (an empty function keeps the real one).
void SetClockForTesting(ClockForTesting clock);

}  // namespace platform
