#pragma once
// The reading side of the value forms that EncodeProfileValue writes.

#include <string>
#include <string_view>

namespace base::profile {

// The value that a stored (trimmed) value text reads as: one pair of matching quotes
// removed, and a value written in the line-break form decoded.
std::string ReadBackValue(std::string_view stored);

}  // namespace base::profile
