#pragma once
// Inside the file operations: what every system's form shares, the test's write limit and
// the reading of an open file piece by piece.

#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// How many of size bytes the write limit of SetWriteLimitForTesting lets through; the limit
// shrinks by that many.
std::size_t AllowedByWriteLimit(std::size_t size);

// Reads an open file to its end, handing on each piece. readPiece(buffer, size) gives the
// bytes read, 0 at the end and less than 0 on a failure; sizeOfFile() the size of the file
// (0 when it has none to go by). A small file costs one read that takes it whole and one
// that meets its end, with no size query: system calls are most of the cost of a small file,
// and a store's load reads hundreds of them. A file that fills the first piece is measured
// once, so that its reader can make room at once and one far too long is refused unread.
template <typename ReadPiece, typename SizeOfFile>
FileRead::Failure ReadToEnd(ReadPiece readPiece, SizeOfFile sizeOfFile, std::uint64_t maxBytes,
                            const FilePieceReader& reader) {
    char piece[std::size_t{1} << 16];
    std::uint64_t total = 0;
    for (;;) {
        const auto got = readPiece(piece, sizeof piece);
        if (got == 0)
            return FileRead::Failure::None;
        if (got < 0)
            return FileRead::Failure::Unreadable;
        const auto size = static_cast<std::size_t>(got);
        if (total + size > maxBytes)
            return FileRead::Failure::TooLarge;
        if (total == 0) {
            const std::uint64_t expected = size == sizeof piece ? sizeOfFile() : size;
            if (expected > maxBytes)
                return FileRead::Failure::TooLarge;
            reader.expect(expected);
        }
        total += size;
        reader.take(std::string_view(piece, size));
    }
}

}  // namespace platform
