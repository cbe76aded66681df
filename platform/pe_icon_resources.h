#pragma once
// The icon resources of a Windows program file (PE32 or PE32+, .exe or .dll): the icon
// groups (RT_GROUP_ICON) in resource order and the images (RT_ICON) they name by id.
//
// The resource tree is read at its three fixed levels (type, name, language) and never
// followed deeper, so a directory that points back at itself cannot loop. Every offset is
// checked against the file; a group that cannot be read is missing, the others still count.
// Of a resource stored in several languages, the one Windows' resource loader takes for the
// user is read: the user's language, else another of its primary language, else the neutral
// language, else the first listed.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/byte_view.h"

namespace platform {

class PeIconResources {
public:
    // nullopt when the bytes are no PE file or hold no resource directory. language is the
    // user's Windows language id (base/resource_language.h).
    static std::optional<PeIconResources> Parse(ByteView file, std::uint16_t language);

    // The number of icon groups: named groups first, then those with ids, as the resource
    // directory sorts them.
    int GroupCount() const;
    // The icon directory of group `index` (counted from 0).
    std::optional<ByteView> Group(int index) const;
    // The icon directory of the group whose resource id is id.
    std::optional<ByteView> GroupWithId(std::uint32_t id) const;
    // The image of the RT_ICON resource with this id (the first entry that has it).
    std::optional<ByteView> Icon(std::uint32_t id) const;
    // From now on, finds icons by id at once rather than by going through the directory:
    // worth its cost when many icons of the file are read.
    void IndexIcons();

private:
    struct Section {
        std::uint32_t virtualAddress = 0;
        std::uint32_t rawSize = 0;
        std::uint32_t rawOffset = 0;
    };
    struct Directory {
        std::uint64_t entriesOffset = 0;  // file offset of the first entry
        std::uint32_t namedCount = 0;
        std::uint32_t count = 0;  // named and id entries
    };

    std::optional<std::uint64_t> FileOffsetOfRva(std::uint32_t rva) const;
    std::optional<Directory> ReadDirectory(std::uint32_t offsetInTree) const;
    std::optional<Directory> TypeDirectory(std::uint32_t typeId) const;
    std::optional<ByteView> LanguageData(std::uint32_t entryTarget) const;
    std::uint32_t ChosenLanguageEntry(const Directory& languages) const;
    // The id and the image of entry number `entry` of the RT_ICON directory.
    std::uint32_t IconId(std::uint32_t entry) const;
    std::optional<ByteView> IconData(std::uint32_t entry) const;

    ByteView file_;
    std::uint16_t language_ = 0;
    std::vector<Section> sections_;
    std::uint64_t treeOffset_ = 0;  // file offset of the root resource directory
    std::optional<Directory> groups_;
    std::optional<Directory> icons_;
    std::unordered_map<std::uint32_t, std::uint32_t> iconEntryOfId_;  // empty: not indexed
};

}  // namespace platform
