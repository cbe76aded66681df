#pragma once
// The directory that lists the images of one icon: the icon group of a program file
// (entries name RT_ICON resources by id) and the header of an .ico file (entries give
// file offsets). Both list the same size and colour facts, which choose the image to show.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/byte_view.h"

namespace platform {

struct IconDirectoryEntry {
    int width = 0;   // 1 to 256; the directory writes 256 as 0
    int height = 0;  // 1 to 256
    int colourBits = 0;
    std::uint32_t byteCount = 0;
    // The RT_ICON id of the image in a program file, its file offset in an .ico file.
    std::uint32_t location = 0;
};

// The entries of an icon group resource (GRPICONDIR). nullopt when it is not one.
std::optional<std::vector<IconDirectoryEntry>> ParseIconGroup(ByteView group);

// The entries of an .ico file's header (ICONDIR). nullopt when it is not an icon file.
std::optional<std::vector<IconDirectoryEntry>> ParseIcoDirectory(ByteView file);

// The entries to try for an icon of size x size pixels, best first, at most maxCount:
// the exact size with the most colours, else the nearest size (larger before smaller).
std::vector<IconDirectoryEntry> RankIconEntries(std::vector<IconDirectoryEntry> entries, int size,
                                                std::size_t maxCount);

}  // namespace platform
