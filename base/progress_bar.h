#pragma once
// Where a progress bar stands for a share of work done; both programs' bars follow it.

#include <cstdint>

namespace base {

// done * maximum / total cut towards zero, held within minimum..maximum: more done than
// total shows a full bar. A total of 0 stands for position 0 (held within the range too).
int BarPosition(std::int64_t done, std::int64_t total, int minimum, int maximum);

}  // namespace base
