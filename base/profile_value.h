#pragma once
// The value forms that make every written value read back as itself.

#include <optional>
#include <string>
#include <string_view>

namespace base::profile {

// Appends value in the form that reads back as itself: quotes for blanks at the ends, an
// escape form for line breaks.
void AppendStoredValue(std::string& out, std::string_view value);

// What a stored (trimmed) value text reads as is its value in the line-break form, when it
// is exactly in that form, and otherwise the text with one pair of matching quotes removed.
std::optional<std::string> DecodeLineBreakForm(std::string_view stored);
std::string_view UnquotedValue(std::string_view stored);

}  // namespace base::profile
