/*
 * Reads both icon directory layouts with one parser that differs only in entry size: 14 bytes for
 * a group resource and 16 for an .ico header. It then orders the entries by closeness to a wanted
 * size.
 */
#include "platform/icon_directory.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace platform {

namespace {

constexpr std::uint64_t kHeaderBytes = 6;
constexpr std::uint64_t kGroupEntryBytes = 14;
constexpr std::uint64_t kIcoEntryBytes = 16;
constexpr std::uint16_t kIconType = 1;

// An explicit bit count wins; otherwise the palette size gives it: 2 colours give 1 bit, 3 to 16
// give 4, and 17 to 255 give 8.
int ColourBits(std::uint8_t colourCount, std::uint16_t bitCount) {
    if (bitCount != 0) {
        return bitCount;
    }
    if (colourCount == 0) {
        return 8;  // 256 colours or more
    }
    return colourCount <= 2 ? 1 : colourCount <= 16 ? 4 : 8;
}

// A stored 0 stands for 256, since 256 does not fit in a byte.
int Side(std::uint8_t stored) {
    return stored == 0 ? 256 : stored;
}

// Reads the fields that both kinds of entry share from a whole entry; the caller reads the
// location, which differs.
IconDirectoryEntry ReadCommonEntry(ByteView entry) {
    IconDirectoryEntry result;
    result.width = Side(*entry.U8(0));
    result.height = Side(*entry.U8(1));
    result.colourBits = ColourBits(*entry.U8(2), *entry.U16(6));
    result.byteCount = *entry.U32(8);
    return result;
}

// Reads the header and every entry; entryBytes tells the kind of directory.
std::optional<std::vector<IconDirectoryEntry>> ParseDirectory(ByteView bytes,
                                                              std::uint64_t entryBytes) {
    const auto reserved = bytes.U16(0);
    const auto type = bytes.U16(2);
    const auto count = bytes.U16(4);
    if (!reserved || !type || !count || *reserved != 0 || *type != kIconType) {
        return std::nullopt;
    }
    // Checking the whole entry area once lets the loop dereference each slice and field unchecked.
    // With 3 group entries, it needs bytes 6 to 47.
    if (!bytes.Slice(kHeaderBytes, *count * entryBytes)) {
        return std::nullopt;  // the header claims more entries than the bytes hold
    }
    std::vector<IconDirectoryEntry> entries;
    entries.reserve(*count);
    for (std::uint64_t i = 0; i < *count; ++i) {
        const ByteView entry = *bytes.Slice(kHeaderBytes + i * entryBytes, entryBytes);
        IconDirectoryEntry parsed = ReadCommonEntry(entry);
        // The location is a 2-byte resource id in a group entry and a 4-byte offset in an .ico
        // entry.
        parsed.location = entryBytes == kGroupEntryBytes ? *entry.U16(12) : *entry.U32(12);
        entries.push_back(parsed);
    }
    return entries;
}

}  // namespace

std::optional<std::vector<IconDirectoryEntry>> ParseIconGroup(ByteView group) {
    return ParseDirectory(group, kGroupEntryBytes);
}

std::optional<std::vector<IconDirectoryEntry>> ParseIcoDirectory(ByteView file) {
    return ParseDirectory(file, kIcoEntryBytes);
}

std::vector<IconDirectoryEntry> RankIconEntries(std::vector<IconDirectoryEntry> entries, int size,
                                                std::size_t maxCount) {
    const auto rank = [size](const IconDirectoryEntry& e) {
        const int distance = std::abs(e.width - size) + std::abs(e.height - size);
        const bool smaller = e.width < size || e.height < size;
        // Tuples compare in order: nearest first, then not smaller before smaller, then more
        // colour bits. For size 32, 48x48 and 16x16 both lie 32 away, so 48x48 wins.
        return std::make_tuple(distance, smaller, -e.colourBits);
    };
    // The sort is stable, so entries of equal rank keep their directory order.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    if (entries.size() > maxCount) {
        entries.resize(maxCount);
    }
    return entries;
}

}  // namespace platform
