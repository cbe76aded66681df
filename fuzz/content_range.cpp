// The Content-Range value of any download response: a range that reads is a sound one.

#include "base/content_range.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto range = base::ReadContentRange(fuzz::AsText(data, size));
    if (range) {
        fuzz::Require(range->first >= -1 && range->completeLength >= -1,
                      "a range holds no negative number");
        fuzz::Require(range->first >= 0 || range->completeLength >= 0,
                      "a range names its part or the whole length");
        fuzz::Require(range->completeLength < 0 || range->first < range->completeLength,
                      "the part starts inside the file");
    }
    return 0;
}
