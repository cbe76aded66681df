// The response-header rules of the web request worker on any header text a server sends:
// the room for the raw headers and their lines, and the request's own header lines
// completed around any text. (The cookies of a response are the cookie engine's.)

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "base/request_headers.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string address = input.ConsumeRandomLengthString(80);
    const std::string raw = input.ConsumeRemainingBytesAsString();

    const std::string headers = base::FitRawHeaders(raw);
    fuzz::Require(
        headers.size() < base::kRawHeaderRoom || headers == std::string(base::kRawHeaderRoom, ' '),
        "the raw headers fit their room, or the room stays blank");
    for (const std::string& line : base::HeaderLines(headers))
        fuzz::Require(!line.empty() && line.find("\r\n") == std::string::npos,
                      "a header line is one line");
    (void)base::CompleteRequestHeaders(raw, address);
    (void)base::AddPostHeaders(raw, address);
    return 0;
}
