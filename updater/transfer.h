#pragma once
// One HTTP download into a temp file, block by block, with a progress report per block.

#include "base/content_range.h"
#include "platform/http.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Sha256;
}

// Called after every block: the response's Content-Length (0 without one), the bytes in
// the temp file, the milliseconds since the transfer began (never 0) and the bytes of this
// transfer alone.
using ProgressCallback = std::function<void(std::int64_t total, std::int64_t done,
                                            std::int32_t elapsed, std::int64_t received)>;

inline constexpr std::size_t kTransferBlockBytes = 10240;

// The request header lines, in order; the range line asks for the rest from resumeOffset,
// and the last two ask every cache on the way for a fresh answer.
std::vector<std::string> RequestHeaderLines(std::int64_t resumeOffset);

// What a response means for a temp file that holds offset bytes.
enum class ResumeAnswer {
    kAppend,        // a 206 for exactly the rest: the body goes after the bytes kept
    kStartOver,     // the whole file (or a part from its start): the temp file starts empty
    kComplete,      // 416 naming the temp file's own length: nothing was missing
    kRequestWhole,  // a part that does not fit the temp file: ask again for the whole file
    kRefused,       // an error status: nothing is stored
};
ResumeAnswer ReadResumeAnswer(int status, const std::optional<base::ContentRange>& range,
                              std::int64_t offset);

// What a transfer checks beyond the HTTP status.
struct TransferChecks {
    // When given, receives every byte of the finished temp file, the part kept from an
    // earlier run included.
    platform::Sha256* digest = nullptr;
    std::uint64_t maxDecodedBytes = platform::kMaxDecodedBodyBytes;
    // When given, the most bytes that the whole file may have (the part kept included): a
    // longer one is refused when its length is announced, else cut off when it gets there.
    std::optional<std::uint64_t> maxFileBytes;
};

// Downloads url into tempPath, appending from resumeOffset when it is above 0 and the server
// answers with exactly that rest (ReadResumeAnswer). Returns 0 when the whole file is in
// the temp file, -1 when no HTTP session could be made, -2 when the address does not open
// or the server refuses it, -3 when the temp file does not open, -4 when the transfer broke
// off or the temp file could not be written (the temp file keeps what arrived) or the file
// grew beyond a limit (the temp file is deleted). Each failure is shown in a message box:
// the downloader's own first line, then the address (or the temp file, for a failure of the
// disk) and the cause.
int TransferUrl(const std::string& url, const std::string& tempPath,
                const ProgressCallback& progress, std::int64_t resumeOffset,
                const TransferChecks& checks = {});
