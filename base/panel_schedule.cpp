/*
 * Only exact counts of 2 and 10 set a period; any other count changes nothing.
 */
#include "base/panel_schedule.h"

namespace base {

std::optional<int> PanelPeriodAtTick(std::int32_t loadCount) {
    if (loadCount == 2)
        return kPanelSlowPeriodMs;
    if (loadCount == 10)
        return 0;
    return std::nullopt;
}

}  // namespace base
