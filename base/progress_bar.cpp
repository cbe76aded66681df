#include "base/progress_bar.h"

#include <algorithm>

namespace base {

int BarPosition(std::int64_t done, std::int64_t total, int minimum, int maximum) {
    // In floating point: done * maximum overflows 64 bits for the largest figures.
    const double position =
        total == 0 ? 0.0 : static_cast<double>(done) * maximum / static_cast<double>(total);
    return static_cast<int>(std::clamp<double>(position, minimum, maximum));
}

}  // namespace base
