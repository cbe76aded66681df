#pragma once
// The Content-Range header of an HTTP response: which part of a file a 206 carries, and the
// file's whole length that a 416 names.

#include <cstdint>
#include <optional>
#include <string_view>

namespace base {

struct ContentRange {
    std::int64_t first = -1;           // the part's first byte; -1 for "bytes */length"
    std::int64_t completeLength = -1;  // the whole file's length; -1 when given as "*"
};

// Reads a Content-Range value: "bytes first-last/length", "bytes first-last/*" or
// "bytes */length" (blanks around the value ignored, the unit in any letter case). Nothing
// when the value has another form, a number is missing or beyond 64 bits, or last comes
// before first or reaches the length.
std::optional<ContentRange> ReadContentRange(std::string_view value);

}  // namespace base
