// The icon reader on any file's bytes, as it goes once the bytes are at hand: a program
// file's resources (every group's directory and the images it names), else an .ico file's
// directory and images; each chosen image decoded and stretched to the icon size.

#include <algorithm>
#include <span>

#include "fuzz_support.h"
#include "platform/icon_directory.h"
#include "platform/icon_image_decoder.h"
#include "platform/pe_icon_resources.h"

namespace {

using platform::ByteView;
using platform::IconDirectoryEntry;

// As many as the reader tries of one icon, and as many groups as a file is worth here.
constexpr std::size_t kImagesTried = 4;
constexpr int kGroupsRead = 4;

template <typename Fetch>
void DecodeBest(std::vector<IconDirectoryEntry> entries, int size, Fetch fetch) {
    for (const IconDirectoryEntry& entry :
         platform::RankIconEntries(std::move(entries), size, kImagesTried)) {
        const auto bytes = fetch(entry);
        const auto image = bytes ? platform::DecodeIconImage(*bytes) : std::nullopt;
        if (image) {
            fuzz::Require(image->width() <= platform::kMaxIconImageSide &&
                              image->height() <= platform::kMaxIconImageSide,
                          "a decoded image is no larger than an icon's largest");
            const QImage icon = platform::StretchToIconSize(*image, size);
            fuzz::Require(icon.width() == size && icon.height() == size,
                          "an icon has the asked size");
            return;
        }
    }
}

void ReadProgramIcons(platform::PeIconResources& resources, bool indexed, int size) {
    if (indexed)
        resources.IndexIcons();
    const int groups = resources.GroupCount();
    fuzz::Require(!resources.Group(-1) && !resources.Group(groups), "no group outside the count");
    // Groups by their place, then a few by their resource id.
    for (int index = -kGroupsRead; index < std::min(groups, kGroupsRead); ++index) {
        const auto group = index >= 0 ? resources.Group(index)
                                      : resources.GroupWithId(static_cast<std::uint32_t>(-index));
        auto entries = group ? platform::ParseIconGroup(*group) : std::nullopt;
        if (entries)
            DecodeBest(std::move(*entries), size, [&](const IconDirectoryEntry& entry) {
                return resources.Icon(entry.location);
            });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView file(std::span(data, size));
    // The last byte picks the icon size, whether icons are found through the index, and
    // the user's language (neutral, English, Chinese or German).
    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
    const int iconSize = choice & 1 ? 16 : 32;
    constexpr std::uint16_t kLanguages[] = {0x0000, 0x0409, 0x0804, 0x0407};
    const std::uint16_t language = kLanguages[(choice >> 2) & 3];
    if (auto resources = platform::PeIconResources::Parse(file, language)) {
        ReadProgramIcons(*resources, (choice & 2) != 0, iconSize);
    } else if (auto entries = platform::ParseIcoDirectory(file)) {
        DecodeBest(std::move(*entries), iconSize, [&](const IconDirectoryEntry& entry) {
            return file.Slice(entry.location, entry.byteCount);
        });
    }
    return 0;
}
