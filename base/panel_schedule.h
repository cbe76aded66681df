#pragma once
// The web panel's schedule: its timer starts at one tick a minute, slows down to one every
// 30 minutes after the second page and stops after the tenth.

#include <cstdint>
#include <optional>

namespace base {

inline constexpr int kPanelFirstPeriodMs = 60000;
inline constexpr int kPanelSlowPeriodMs = 1800000;

// The timer period that a tick sets when loadCount pages have been loaded: the slow period
// at exactly 2, 0 (the timer stops) at exactly 10, no change otherwise.
std::optional<int> PanelPeriodAtTick(std::int32_t loadCount);

}  // namespace base
