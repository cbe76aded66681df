#include "platform/linux/lnk_layout.h"

#include <array>

namespace platform {
namespace {

constexpr std::array<std::uint8_t, 16> kLinkClsid = {
    0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// LinkFlags.
constexpr std::uint32_t kHasLinkTargetIdList = 0x01;
constexpr std::uint32_t kHasLinkInfo = 0x02;
constexpr std::uint32_t kHasName = 0x04;
constexpr std::uint32_t kHasRelativePath = 0x08;
constexpr std::uint32_t kHasWorkingDir = 0x10;
constexpr std::uint32_t kHasArguments = 0x20;
constexpr std::uint32_t kHasIconLocation = 0x40;
constexpr std::uint32_t kIsUnicode = 0x80;
constexpr std::uint32_t kForceNoLinkInfo = 0x100;
constexpr std::uint32_t kHasExpString = 0x200;
constexpr std::uint32_t kStringDataFlags[] = {kHasName, kHasRelativePath, kHasWorkingDir,
                                              kHasArguments, kHasIconLocation};

constexpr std::size_t kFlagsOffset = 0x14;
constexpr std::uint32_t kEnvironmentBlockSignature = 0xA0000001;
constexpr std::uint32_t kEnvironmentBlockSize = 0x314;
constexpr std::size_t kEnvironmentAnsiBytes = 260;

// Whether a string of 1-byte (ANSI) or 2-byte (UTF-16) units that starts at offset ends with
// its zero unit inside the view.
bool TerminatedAt(ByteView view, std::uint64_t offset, std::size_t unit) {
    for (std::uint64_t at = offset; at + unit <= view.size(); at += unit) {
        const auto value = unit == 1 ? view.U8(at).value_or(1) : view.U16(at).value_or(1);
        if (value == 0)
            return true;
    }
    return false;
}

// A string at a nonzero offset must start after the structure's fixed fields and end inside
// the structure; offset 0 means "none".
bool StringFits(ByteView structure, std::uint32_t offset, std::uint32_t fixedSize,
                std::size_t unit) {
    return offset == 0 || (offset >= fixedSize && TerminatedAt(structure, offset, unit));
}

// A sub-structure that starts with its own 32-bit size: it must lie inside `outer`.
std::optional<ByteView> SizedPart(ByteView outer, std::uint32_t offset, std::uint32_t minSize) {
    const auto size = outer.U32(offset);
    if (!size || *size < minSize)
        return std::nullopt;
    return outer.Slice(offset, *size);
}

bool VolumeIdIsSound(ByteView volume) {
    const std::uint32_t labelOffset = volume.U32(0x0C).value_or(0);
    if (labelOffset == 0x14) {
        const auto unicodeOffset = volume.U32(0x10);
        return unicodeOffset && StringFits(volume, *unicodeOffset, 0x14, 2);
    }
    return labelOffset >= 0x10 && TerminatedAt(volume, labelOffset, 1);
}

bool NetworkLinkIsSound(ByteView link) {
    const std::uint32_t netName = link.U32(0x08).value_or(0);
    const std::uint32_t deviceName = link.U32(0x0C).value_or(0);
    std::uint32_t fixedSize = 0x14;
    if (netName > 0x14) {
        fixedSize = 0x1C;
        const auto netNameUnicode = link.U32(0x14);
        const auto deviceNameUnicode = link.U32(0x18);
        if (!netNameUnicode || !deviceNameUnicode ||
            !StringFits(link, *netNameUnicode, fixedSize, 2) ||
            !StringFits(link, *deviceNameUnicode, fixedSize, 2))
            return false;
    }
    return netName != 0 && StringFits(link, netName, fixedSize, 1) &&
           StringFits(link, deviceName, fixedSize, 1);
}

// Every offset of a LinkInfo (the bytes of exactly its LinkInfoSize) and what it points to.
bool LinkInfoIsSound(ByteView info) {
    const std::uint32_t headerSize = info.U32(4).value_or(0);
    if ((headerSize != 0x1C && headerSize != 0x20 && headerSize != 0x24) ||
        headerSize > info.size())
        return false;
    const std::uint32_t volumeId = info.U32(0x0C).value_or(0);
    const std::uint32_t localPath = info.U32(0x10).value_or(0);
    const std::uint32_t networkLink = info.U32(0x14).value_or(0);
    const std::uint32_t suffix = info.U32(0x18).value_or(0);
    const std::uint32_t localPathUnicode = headerSize >= 0x20 ? info.U32(0x1C).value_or(0) : 0;
    const std::uint32_t suffixUnicode = headerSize >= 0x24 ? info.U32(0x20).value_or(0) : 0;
    if (volumeId != 0) {
        const auto volume = volumeId >= headerSize ? SizedPart(info, volumeId, 0x10) : std::nullopt;
        if (!volume || !VolumeIdIsSound(*volume))
            return false;
    }
    if (networkLink != 0) {
        const auto link =
            networkLink >= headerSize ? SizedPart(info, networkLink, 0x14) : std::nullopt;
        if (!link || !NetworkLinkIsSound(*link))
            return false;
    }
    return StringFits(info, localPath, headerSize, 1) && StringFits(info, suffix, headerSize, 1) &&
           StringFits(info, localPathUnicode, headerSize, 2) &&
           StringFits(info, suffixUnicode, headerSize, 2);
}

// The bytes of the string of 1-byte or 2-byte units at offset, without its terminator;
// nullopt for offset 0. The string is known to end inside the view.
std::optional<std::string> StringAt(ByteView view, std::uint32_t offset, std::size_t unit) {
    if (offset == 0)
        return std::nullopt;
    std::string bytes;
    for (std::uint64_t at = offset;; at += unit) {
        const auto value = unit == 1 ? view.U8(at).value_or(0) : view.U16(at).value_or(0);
        if (value == 0)
            return bytes;
        bytes.push_back(static_cast<char>(*view.U8(at)));
        if (unit == 2)
            bytes.push_back(static_cast<char>(*view.U8(at + 1)));
    }
}

void KeepLinkInfoStrings(ByteView info, CheckedLink& link) {
    const std::uint32_t headerSize = *info.U32(4);
    auto& strings = link.linkInfo;
    strings.localBasePath = StringAt(info, *info.U32(0x10), 1);
    strings.commonPathSuffix = StringAt(info, *info.U32(0x18), 1);
    if (headerSize >= 0x20)
        strings.localBasePathUnicode = StringAt(info, *info.U32(0x1C), 2);
    if (headerSize >= 0x24)
        strings.commonPathSuffixUnicode = StringAt(info, *info.U32(0x20), 2);
    const std::uint32_t networkLinkOffset = *info.U32(0x14);
    if (networkLinkOffset != 0) {
        const ByteView networkLink = *SizedPart(info, networkLinkOffset, 0x14);
        const std::uint32_t netName = *networkLink.U32(0x08);
        strings.netName = StringAt(networkLink, netName, 1);
        if (netName > 0x14)
            strings.netNameUnicode = StringAt(networkLink, *networkLink.U32(0x14), 2);
    }
}

void AppendView(std::string& out, ByteView view) {
    out.append(reinterpret_cast<const char*>(view.data()), static_cast<std::size_t>(view.size()));
}

void AppendU32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutU32(std::string& out, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// What the ExtraData gave of an EnvironmentVariableDataBlock.
struct EnvironmentSearch {
    std::optional<std::string> block;  // the block's bytes, when found and sound
    bool damaged = false;              // found, but a string lacks its terminator
};

// The first EnvironmentVariableDataBlock of the ExtraData that starts at `offset`. Both of
// its strings (260 ANSI bytes, 260 UTF-16 units) must end inside their fields: a block
// without a terminator is damage. A block that is cut short or sized wrongly ends the walk:
// nothing after it can be found.
EnvironmentSearch EnvironmentBlock(ByteView file, std::uint64_t offset) {
    while (const auto size = file.U32(offset)) {
        if (*size < 8)
            return {};  // the terminal block (or a damaged size)
        const auto block = file.Slice(offset, *size);
        if (!block)
            return {};
        if (block->U32(4) == kEnvironmentBlockSignature && *size == kEnvironmentBlockSize) {
            const std::uint64_t unicode = 8 + kEnvironmentAnsiBytes;
            if (!TerminatedAt(*block->Slice(8, kEnvironmentAnsiBytes), 0, 1) ||
                !TerminatedAt(*block->From(unicode), 0, 2))
                return {std::nullopt, true};
            std::string copy;
            AppendView(copy, *block);
            return {copy, false};
        }
        offset += *size;
    }
    return {};
}

// The UTF-16 bytes of a StringData text up to its first zero unit: some writers count the
// terminator, and a string ends there whatever its count says.
std::string Utf16UpToZero(ByteView text) {
    std::string bytes;
    AppendView(bytes, text);
    for (std::size_t at = 0; at + 2 <= bytes.size(); at += 2) {
        if (bytes[at] == '\0' && bytes[at + 1] == '\0') {
            bytes.resize(at);
            break;
        }
    }
    return bytes;
}

}  // namespace

std::optional<CheckedLink> CheckLinkLayout(ByteView file) {
    const auto header = file.Slice(0, kLinkHeaderSize);
    if (!header || header->U32(0) != kLinkHeaderSize ||
        !header->From(4)->StartsWith(std::span(kLinkClsid)))
        return std::nullopt;
    const std::uint32_t flags = *header->U32(kFlagsOffset);
    CheckedLink link;
    link.iconIndex = static_cast<std::int32_t>(*header->U32(0x38));
    link.showCommand = *header->U32(0x3C);
    link.hotKey = *header->U16(0x40);

    std::uint64_t offset = kLinkHeaderSize;
    if (flags & kHasLinkTargetIdList) {
        const auto idListSize = file.U16(offset);
        if (!idListSize || !file.Slice(offset + 2, *idListSize))
            return std::nullopt;
        offset += 2 + *idListSize;
    }
    std::optional<ByteView> linkInfo;
    if (flags & kHasLinkInfo) {
        const auto size = file.U32(offset);
        linkInfo = size ? file.Slice(offset, *size) : std::nullopt;
        if (!linkInfo || *size < 0x1C)
            return std::nullopt;
        offset += *size;
        if (flags & kForceNoLinkInfo) {
            linkInfo.reset();  // the link says to ignore it
        } else {
            if (!LinkInfoIsSound(*linkInfo))
                return std::nullopt;
            KeepLinkInfoStrings(*linkInfo, link);
        }
    }
    const std::uint64_t stringData = offset;
    const std::uint64_t unit = (flags & kIsUnicode) ? 2 : 1;
    for (std::size_t i = 0; i < std::size(kStringDataFlags); ++i) {
        if (!(flags & kStringDataFlags[i]))
            continue;
        const auto count = file.U16(offset);
        const auto text = count ? file.Slice(offset + 2, *count * unit) : std::nullopt;
        if (!text)
            return std::nullopt;
        if (unit == 2)
            link.stringData[i] = Utf16UpToZero(*text);
        offset += 2 + *count * unit;
    }
    EnvironmentSearch environment;
    if (flags & kHasExpString) {
        environment = EnvironmentBlock(file, offset);
        if (environment.damaged)
            return std::nullopt;
    }

    std::uint32_t keptFlags = flags & (kHasName | kHasRelativePath | kHasWorkingDir |
                                       kHasArguments | kHasIconLocation | kIsUnicode);
    keptFlags |= linkInfo ? kHasLinkInfo : 0;
    keptFlags |= environment.block ? kHasExpString : 0;
    AppendView(link.bytes, *header);
    PutU32(link.bytes, kFlagsOffset, keptFlags);
    if (linkInfo)
        AppendView(link.bytes, *linkInfo);
    AppendView(link.bytes, *file.Slice(stringData, offset - stringData));
    if (environment.block)
        link.bytes += *environment.block;
    AppendU32(link.bytes, 0);  // the terminal block
    return link;
}

}  // namespace platform
