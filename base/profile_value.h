#pragma once
// The value forms that make every written value read back as itself.

#include <string>
#include <string_view>

namespace base::profile {

// Appends value in the form that reads back as itself: quotes for blanks at the ends, an
// escape form for line breaks.
void AppendStoredValue(std::string& out, std::string_view value);

// The value that a stored (trimmed) value text reads as: one pair of matching quotes
// removed, and a value written in the line-break form decoded.
std::string ReadBackValue(std::string_view stored);

}  // namespace base::profile
