#pragma once
// One HTTP download into a temp file, block by block, with a progress report per block.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Called after every block: the response's Content-Length (0 without one), the bytes in
// the temp file, the milliseconds since the transfer began (never 0) and the bytes of this
// transfer alone.
using ProgressCallback = std::function<void(std::int32_t total, std::int32_t done,
                                            std::int32_t elapsed, std::int32_t received)>;

inline constexpr std::size_t kTransferBlockBytes = 10240;

// The request header lines, in order; the range line asks for the rest from resumeOffset.
std::vector<std::string> RequestHeaderLines(std::int32_t resumeOffset);

// Downloads url into tempPath, appending from resumeOffset when it is above 0. An error
// status (400 and above) is a failure; a resume answered with the whole file starts the
// temp file over. Returns 0 when the whole body arrived, -1 when no HTTP session could be
// made, -2 when the address does not open, -3 when the temp file does not open, -4 when
// the transfer broke off (the temp file keeps what arrived). Each failure is shown in a
// message box.
int TransferUrl(const std::string& url, const std::string& tempPath,
                const ProgressCallback& progress, std::int32_t resumeOffset);
