/*
 * Finds icon resources in a PE file by reading its bytes in place. ReadHeaders walks the DOS, PE
 * and optional headers to the resource table's address. Parse then reads the section table to map
 * addresses to file offsets and locates the root and the group and icon type directories once.
 * Every later lookup goes from a name-level entry through LanguageData, which picks one language
 * and returns a bounds-checked slice of the file. Icon lookups scan the icon directory unless
 * IndexIcons has built the id map.
 */
#include "platform/pe_icon_resources.h"

#include <array>

namespace platform {

namespace {

constexpr std::uint32_t kRtIcon = 3;
constexpr std::uint32_t kRtGroupIcon = 14;
// The high bit of an entry's target marks a subdirectory; the remaining bits are an offset from
// the tree's root.
constexpr std::uint32_t kSubdirectoryBit = 0x80000000u;
constexpr std::uint64_t kDirectoryHeaderBytes = 16;
constexpr std::uint64_t kDirectoryEntryBytes = 8;
constexpr std::uint64_t kSectionHeaderBytes = 40;
constexpr std::uint32_t kResourceTableIndex = 2;

// Offsets from the start of the optional header to the count of data directories and to the first
// directory.
struct OptionalHeaderLayout {
    std::uint64_t rvaCountOffset;
    std::uint64_t directoriesOffset;
};

std::optional<OptionalHeaderLayout> LayoutForMagic(std::uint16_t magic) {
    switch (magic) {
        case 0x10B:  // PE32
            return OptionalHeaderLayout{92, 96};
        case 0x20B:  // PE32+
            return OptionalHeaderLayout{108, 112};
        default:
            return std::nullopt;
    }
}

struct Headers {
    std::uint64_t sectionTableOffset = 0;
    std::uint16_t sectionCount = 0;
    std::uint32_t resourceRva = 0;
};

// The facts of the DOS, COFF and optional headers that lead to the resource tree.
std::optional<Headers> ReadHeaders(ByteView file) {
    static constexpr std::array<std::uint8_t, 2> kDosMagic = {'M', 'Z'};
    static constexpr std::array<std::uint8_t, 4> kPeMagic = {'P', 'E', 0, 0};
    // The PE signature's offset is stored at 0x3C. A file too short to hold it fails here, as does
    // one without the DOS magic.
    const auto peOffset = file.U32(0x3C);
    if (!file.StartsWith(kDosMagic) || !peOffset) {
        return std::nullopt;
    }
    const auto pe = file.From(*peOffset);
    if (!pe || !pe->StartsWith(kPeMagic)) {
        return std::nullopt;
    }
    // The COFF header follows the four-byte signature, and the optional header follows the 20-byte
    // COFF header. The section count is at +2 and the optional header's size at +16.
    const std::uint64_t coff = *peOffset + 4ull;
    const std::uint64_t optional = coff + 20;
    const auto sectionCount = file.U16(coff + 2);
    const auto optionalSize = file.U16(coff + 16);
    const auto magic = file.U16(optional);
    const auto layout = magic ? LayoutForMagic(*magic) : std::nullopt;
    if (!sectionCount || !optionalSize || !layout) {
        return std::nullopt;
    }
    // The resource table is data directory 2, so for PE32 it lies 96 + 2 * 8 = 112 bytes into the
    // optional header. The declared directory count must include it, and it must fit within the
    // header's declared size.
    const std::uint64_t resourceEntry =
        layout->directoriesOffset + kResourceTableIndex * kDirectoryEntryBytes;
    const auto rvaCount = file.U32(optional + layout->rvaCountOffset);
    if (!rvaCount || *rvaCount <= kResourceTableIndex ||
        resourceEntry + kDirectoryEntryBytes > *optionalSize) {
        return std::nullopt;
    }
    const auto resourceRva = file.U32(optional + resourceEntry);
    if (!resourceRva || *resourceRva == 0) {
        return std::nullopt;
    }
    // The section table starts right after the optional header at its declared size, not at the
    // layout's fixed size.
    return Headers{optional + *optionalSize, *sectionCount, *resourceRva};
}

}  // namespace

std::optional<PeIconResources> PeIconResources::Parse(ByteView file, std::uint16_t language) {
    const auto headers = ReadHeaders(file);
    if (!headers) {
        return std::nullopt;
    }
    // Checking the whole table at once means every read in the loop below, at most 24 bytes into a
    // 40-byte header, lies inside it.
    const auto table =
        file.Slice(headers->sectionTableOffset, headers->sectionCount * kSectionHeaderBytes);
    if (!table) {
        return std::nullopt;
    }
    PeIconResources resources;
    resources.file_ = file;
    resources.language_ = language;
    for (std::uint64_t i = 0; i < headers->sectionCount; ++i) {
        const std::uint64_t at = i * kSectionHeaderBytes;
        resources.sections_.push_back(
            Section{*table->U32(at + 12), *table->U32(at + 16), *table->U32(at + 20)});
    }
    // The resource table's RVA must fall inside some section's raw data, or there is no tree to
    // read.
    const auto tree = resources.FileOffsetOfRva(headers->resourceRva);
    if (!tree) {
        return std::nullopt;
    }
    resources.treeOffset_ = *tree;
    // A file without groups or icons still parses: groups_ or icons_ stays empty, and the lookups
    // then return nothing.
    resources.groups_ = resources.TypeDirectory(kRtGroupIcon);
    resources.icons_ = resources.TypeDirectory(kRtIcon);
    return resources;
}

int PeIconResources::GroupCount() const {
    return groups_ ? static_cast<int>(groups_->count) : 0;
}

std::optional<ByteView> PeIconResources::Group(int index) const {
    if (!groups_ || index < 0 || static_cast<std::uint32_t>(index) >= groups_->count) {
        return std::nullopt;
    }
    // ReadDirectory has already checked that all entries lie in the file. The entry's second word
    // is the target at the name level.
    const std::uint64_t entry = groups_->entriesOffset + index * kDirectoryEntryBytes;
    return LanguageData(*file_.U32(entry + 4));
}

std::optional<ByteView> PeIconResources::GroupWithId(std::uint32_t id) const {
    // Named entries come first, and their first word is a name offset rather than an id, so the
    // search starts after them.
    for (std::uint32_t i = groups_ ? groups_->namedCount : 0; groups_ && i < groups_->count; ++i) {
        const std::uint64_t entry = groups_->entriesOffset + i * kDirectoryEntryBytes;
        if (*file_.U32(entry) == id) {
            return LanguageData(*file_.U32(entry + 4));
        }
    }
    return std::nullopt;
}

std::optional<ByteView> PeIconResources::Icon(std::uint32_t id) const {
    if (!icons_) {
        return std::nullopt;
    }
    // Once indexed, the map alone decides. An empty map means either not indexed or no id entries,
    // and the scan below handles both.
    if (!iconEntryOfId_.empty()) {
        const auto found = iconEntryOfId_.find(id);
        return found == iconEntryOfId_.end() ? std::nullopt : IconData(found->second);
    }
    for (std::uint32_t i = icons_->namedCount; i < icons_->count; ++i) {
        if (IconId(i) == id) {
            return IconData(i);
        }
    }
    return std::nullopt;
}

void PeIconResources::IndexIcons() {
    for (std::uint32_t i = icons_ ? icons_->namedCount : 0; icons_ && i < icons_->count; ++i) {
        // try_emplace keeps the first entry of an id that appears twice, matching the first-match
        // rule of the scan in Icon.
        iconEntryOfId_.try_emplace(IconId(i), i);
    }
}

std::uint32_t PeIconResources::IconId(std::uint32_t entry) const {
    // Callers pass only entries below icons_->count, inside the directory that ReadDirectory
    // checked.
    return *file_.U32(icons_->entriesOffset + entry * kDirectoryEntryBytes);
}

std::optional<ByteView> PeIconResources::IconData(std::uint32_t entry) const {
    return LanguageData(*file_.U32(icons_->entriesOffset + entry * kDirectoryEntryBytes + 4));
}

std::optional<std::uint64_t> PeIconResources::FileOffsetOfRva(std::uint32_t rva) const {
    for (const Section& section : sections_) {
        // The subtraction form avoids overflowing virtualAddress + rawSize. Rva 0x2010 in a
        // section at 0x2000 with raw offset 0x800 and 0x200 raw bytes maps to 0x810. The first
        // matching section wins.
        if (rva >= section.virtualAddress && rva - section.virtualAddress < section.rawSize) {
            return std::uint64_t{section.rawOffset} + (rva - section.virtualAddress);
        }
    }
    return std::nullopt;
}

// Reads the directory header at an offset from the root and checks that all its entries
// lie inside the file.
std::optional<PeIconResources::Directory> PeIconResources::ReadDirectory(
    std::uint32_t offsetInTree) const {
    // The named and id counts sit at +12 and +14 of the 16-byte header. At most 131070 entries
    // means count * 8 cannot overflow.
    const std::uint64_t at = treeOffset_ + offsetInTree;
    const auto named = file_.U16(at + 12);
    const auto ids = file_.U16(at + 14);
    if (!named || !ids) {
        return std::nullopt;
    }
    const std::uint32_t count = std::uint32_t{*named} + *ids;
    if (!file_.Slice(at + kDirectoryHeaderBytes, count * kDirectoryEntryBytes)) {
        return std::nullopt;
    }
    return Directory{at + kDirectoryHeaderBytes, *named, count};
}

// The second-level directory of one resource type, found among the root's id entries.
std::optional<PeIconResources::Directory> PeIconResources::TypeDirectory(
    std::uint32_t typeId) const {
    const auto root = ReadDirectory(0);
    if (!root) {
        return std::nullopt;
    }
    for (std::uint32_t i = root->namedCount; i < root->count; ++i) {
        const std::uint64_t entry = root->entriesOffset + i * kDirectoryEntryBytes;
        const std::uint32_t target = *file_.U32(entry + 4);
        // Only a subdirectory entry counts; a type entry pointing straight at data is skipped and
        // the search goes on.
        if (*file_.U32(entry) == typeId && (target & kSubdirectoryBit) != 0) {
            return ReadDirectory(target & ~kSubdirectoryBit);
        }
    }
    return std::nullopt;
}

// The entry of a language directory that the user's resources come from: the user's
// language, else another of its primary language (the low 10 bits), else the neutral
// language (primary 0), else the first entry.
std::uint32_t PeIconResources::ChosenLanguageEntry(const Directory& languages) const {
    constexpr std::uint32_t kPrimaryBits = 0x3FF;
    // With language_ 0x0804, an entry 0x0804 ranks 0 and 0x0004 ranks 1, since both have primary
    // 4. 0x0000 ranks 2, and 0x0409 ranks 3.
    const auto rank = [this](std::uint32_t id) {
        if (id == language_) {
            return 0;
        }
        if ((id & kPrimaryBits) == (language_ & kPrimaryBits)) {
            return 1;
        }
        return (id & kPrimaryBits) == 0 ? 2 : 3;
    };
    std::uint32_t chosen = 0;
    int chosenRank = 3;
    // The loop stops at the first exact match. On equal ranks the earlier entry stays, and if
    // every entry ranks 3, entry 0 is returned.
    for (std::uint32_t i = languages.namedCount; i < languages.count && chosenRank > 0; ++i) {
        const int r = rank(*file_.U32(languages.entriesOffset + i * kDirectoryEntryBytes));
        if (r < chosenRank) {
            chosen = i;
            chosenRank = r;
        }
    }
    return chosen;
}

// A name entry leads to a directory of languages; the chosen language's data is the
// resource. Anything but a data entry at that level is a damaged tree.
std::optional<ByteView> PeIconResources::LanguageData(std::uint32_t entryTarget) const {
    // The name-level entry must lead to a language directory; one pointing at data is rejected.
    if ((entryTarget & kSubdirectoryBit) == 0) {
        return std::nullopt;
    }
    const auto languages = ReadDirectory(entryTarget & ~kSubdirectoryBit);
    if (!languages || languages->count == 0) {
        return std::nullopt;
    }
    const std::uint64_t entry =
        languages->entriesOffset + ChosenLanguageEntry(*languages) * kDirectoryEntryBytes;
    const std::uint32_t dataTarget = *file_.U32(entry + 4);
    // A language entry that points at another directory is refused rather than followed.
    if ((dataTarget & kSubdirectoryBit) != 0) {
        return std::nullopt;
    }
    // The data entry holds the data's RVA at +0 and its size at +4. The RVA is mapped through the
    // sections, and Slice refuses data that runs past the file's end.
    const std::uint64_t dataEntry = treeOffset_ + dataTarget;
    const auto rva = file_.U32(dataEntry);
    const auto size = file_.U32(dataEntry + 4);
    const auto offset = rva ? FileOffsetOfRva(*rva) : std::nullopt;
    if (!size || !offset) {
        return std::nullopt;
    }
    return file_.Slice(*offset, *size);
}

}  // namespace platform
