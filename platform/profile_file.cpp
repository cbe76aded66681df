/*
 * Reads a profile file in pieces into a text decoder, so bytes are decoded as they arrive, then
 * parses the resulting text into a document.
 */
#include "platform/profile_file.h"

#include <utility>

namespace platform {

ProfileText ReadProfileText(const std::string& path, std::string room) {
    // The decoder is told the file's size before any piece, then gets each piece in order. Finish
    // yields the text only once the whole read succeeded.
    base::ProfileTextDecoder decoder(std::move(room), AdviseLargePages);
    const FileRead read = ReadFileInPieces(
        path, kMaxDataFileBytes,
        {[&](std::uint64_t size) { decoder.Expect(static_cast<std::size_t>(size)); },
         [&](std::string_view piece) { decoder.Append(piece); }});
    // A failure drops any text decoded so far and passes on the system's error number.
    if (!read.ok())
        return {std::string(), read.failure, read.errorNumber};
    return {decoder.Finish(), read.failure, 0};
}

base::ProfileDocument LoadProfileFile(const std::string& path) {
    // A failed read leaves no text: the empty document.
    return base::ProfileDocument::FromText(ReadProfileText(path).text);
}

}  // namespace platform
