/*
 * Builds Windows shell-link bytes for tests by appending each part in file order: the 76-byte
 * header, an optional one-item ID list, a LinkInfo, the StringData entries, an optional
 * environment block and a zero terminal block. The little-endian helpers AddU16 and AddU32 append
 * values, while PutU16 and PutU32 overwrite bytes already written. LinkInfo assembles its body
 * first so each offset can be taken as the header size plus the body length so far. BuildLink
 * records where each part starts in the returned LinkFile, so a test can edit those bytes
 * afterwards.
 */
#include "platform/lnk_test_files.h"

#include "support/utf16_text.h"

namespace lnktest {
namespace {

constexpr std::uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Low byte first, so 0x0654 is appended as 0x54 then 0x06.
void AddU16(std::string& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
}

// Least significant byte first, so 0x12345678 is appended as 78 56 34 12.
void AddU32(std::string& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::string Utf16(const std::string& utf8) {
    return test_support::EncodeUtf16Le(utf8);
}

// A VolumeID: a fixed disk with serial number 0x12345678 and the label "DATA".
std::string VolumeId() {
    std::string volume;
    // 0x15 is the 16-byte fixed part (four 32-bit fields, where the label offset 0x10 also points)
    // plus "DATA" and its zero byte.
    AddU32(volume, 0x10 + 5);  // VolumeIDSize
    AddU32(volume, 3);         // DRIVE_FIXED
    AddU32(volume, 0x12345678);
    AddU32(volume, 0x10);  // VolumeLabelOffset
    volume += std::string("DATA") + '\0';
    return volume;
}

// A CommonNetworkRelativeLink of a share with no device name.
std::string NetworkLink(const std::string& share) {
    std::string link;
    // The size counts the 0x14-byte fixed part (five 32-bit fields) plus the share and its zero
    // byte, so a 9-byte share gives 0x14 + 10 = 30.
    AddU32(link, static_cast<std::uint32_t>(0x14 + share.size() + 1));
    AddU32(link, 0);     // CommonNetworkRelativeLinkFlags: no device, no provider type
    AddU32(link, 0x14);  // NetNameOffset
    AddU32(link, 0);     // DeviceNameOffset
    AddU32(link, 0);     // NetworkProviderType
    link += share + '\0';
    return link;
}

// Offsets are relative to the start of the LinkInfo. The Unicode header is 0x24 rather than 0x1C
// because it adds two 32-bit offset fields.
std::string LinkInfo(const LinkFields& fields) {
    const bool local = fields.localBasePath || fields.localBasePathUnicode;
    const bool unicode = fields.localBasePathUnicode.has_value();
    const std::uint32_t headerSize = unicode ? 0x24 : 0x1C;
    std::string body;  // everything after the header
    const auto offset = [&] { return static_cast<std::uint32_t>(headerSize + body.size()); };
    std::uint32_t volumeOffset = 0, localOffset = 0, networkOffset = 0, suffixOffset = 0;
    std::uint32_t localUnicodeOffset = 0, suffixUnicodeOffset = 0;
    if (local) {
        volumeOffset = offset();
        body += VolumeId();
        localOffset = offset();
        // With only the Unicode path given, an empty ANSI path (a single zero byte) still fills
        // this slot so localOffset has something to point at.
        body += fields.localBasePath.value_or(std::string()) + '\0';
    }
    if (fields.networkShare) {
        networkOffset = offset();
        body += NetworkLink(*fields.networkShare);
    }
    // The suffix is always written, so an empty suffix is a lone zero byte.
    suffixOffset = offset();
    body += fields.commonPathSuffix + '\0';
    if (unicode) {
        localUnicodeOffset = offset();
        // UTF-16 strings end with a two-byte zero unit.
        body += Utf16(*fields.localBasePathUnicode) + std::string(2, '\0');
        suffixUnicodeOffset = offset();
        body += Utf16(fields.commonPathSuffix) + std::string(2, '\0');
    }
    std::string info;
    AddU32(info, static_cast<std::uint32_t>(headerSize + body.size()));  // LinkInfoSize
    AddU32(info, headerSize);
    // 1 marks the local path with its VolumeID and 2 marks the network link; both are set when
    // both are given.
    AddU32(info, (local ? 1u : 0u) | (fields.networkShare ? 2u : 0u));
    AddU32(info, volumeOffset);
    AddU32(info, localOffset);
    AddU32(info, networkOffset);
    AddU32(info, suffixOffset);
    if (unicode) {
        AddU32(info, localUnicodeOffset);
        AddU32(info, suffixUnicodeOffset);
    }
    return info + body;
}

// The count is in characters, meaning UTF-16 units when unicode and bytes otherwise. For example,
// "ab" in Unicode with countsTerminator gives a count of 3 followed by 6 bytes. The count is cut
// to 16 bits.
void AddString(std::string& bytes, std::string text, bool unicode, bool countsTerminator) {
    if (countsTerminator)
        text.push_back('\0');
    if (unicode) {
        const std::string units = Utf16(text);
        AddU16(bytes, static_cast<std::uint16_t>(units.size() / 2));
        bytes += units;
    } else {
        AddU16(bytes, static_cast<std::uint16_t>(text.size()));
        bytes += text;
    }
}

// An EnvironmentVariableDataBlock: 260 ANSI bytes and 520 bytes of UTF-16, both padded.
std::string EnvironmentBlock(const std::string& target) {
    // 0x314 is 8 bytes of size and signature plus 260 + 520 = 788. A longer target is cut by the
    // resizes.
    std::string block;
    AddU32(block, 0x314);
    AddU32(block, 0xA0000001);
    std::string ansi = target;
    ansi.resize(260, '\0');
    std::string wide = Utf16(target);
    wide.resize(520, '\0');
    return block + ansi + wide;
}

}  // namespace

// Overwrites bytes already in place with no growth, so offset + 1 must lie inside bytes.
void PutU16(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

void PutU32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

LinkFile BuildLink(const LinkFields& fields) {
    // This is the same test LinkInfo uses to decide what to write, which keeps the flag and the
    // section in step.
    const bool hasInfo = fields.localBasePath || fields.localBasePathUnicode || fields.networkShare;
    std::uint32_t flags = 0;
    flags |= fields.idList ? kHasLinkTargetIdList : 0;
    flags |= hasInfo ? kHasLinkInfo : 0;
    flags |= fields.name ? kHasName : 0;
    flags |= fields.relativePath ? kHasRelativePath : 0;
    flags |= fields.workingDir ? kHasWorkingDir : 0;
    flags |= fields.arguments ? kHasArguments : 0;
    flags |= fields.iconLocation ? kHasIconLocation : 0;
    flags |= fields.unicode ? kIsUnicode : 0;
    flags |= fields.environmentTarget ? kHasExpString : 0;

    LinkFile file;
    std::string& bytes = file.bytes;
    AddU32(bytes, 0x4C);
    bytes.append(reinterpret_cast<const char*>(kLinkClsid), sizeof kLinkClsid);
    AddU32(bytes, flags);
    AddU32(bytes, 0x20);        // FILE_ATTRIBUTE_ARCHIVE
    bytes.append(3 * 8, '\0');  // creation, access and write times
    AddU32(bytes, 4096);        // FileSize
    AddU32(bytes, static_cast<std::uint32_t>(fields.iconIndex));
    AddU32(bytes, fields.showCommand);
    AddU16(bytes, fields.hotKey);
    // 4 + 16 + 4 + 4 + 24 + 4 + 4 + 4 + 2 + 10 = 76, the header size written first.
    bytes.append(2 + 4 + 4, '\0');  // reserved

    if (fields.idList) {
        file.idList = bytes.size();
        // One item (a root folder item of "My Computer") and the terminal ID.
        const std::uint8_t item[] = {0x14, 0x00, 0x1F, 0x50, 0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A,
                                     0x69, 0x10, 0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};
        // IDListSize counts the 20 item bytes plus the 2-byte zero terminal ID, giving 22.
        AddU16(bytes, static_cast<std::uint16_t>(sizeof item + 2));
        bytes.append(reinterpret_cast<const char*>(item), sizeof item);
        AddU16(bytes, 0);
    }
    if (hasInfo) {
        file.linkInfo = bytes.size();
        bytes += LinkInfo(fields);
    }
    // Recorded even when no string is written, in which case it equals extraData.
    file.stringData = bytes.size();
    // The entries are written in the order the format reads them, each one only if it is set.
    for (const auto* text : {&fields.name, &fields.relativePath, &fields.workingDir,
                             &fields.arguments, &fields.iconLocation}) {
        if (*text)
            AddString(bytes, **text, fields.unicode, fields.countsTerminator);
    }
    // With no environment target this points at the terminal block.
    file.extraData = bytes.size();
    if (fields.environmentTarget)
        bytes += EnvironmentBlock(*fields.environmentTarget);
    AddU32(bytes, 0);  // TerminalBlock
    return file;
}

// Only the ANSI local path is set, so the LinkInfo uses the 0x1C header; StringData stays Unicode
// by the default.
LinkFields FullLinkFields() {
    LinkFields fields;
    fields.localBasePath = "C:\\Tools\\app.exe";
    fields.name = "The app";
    fields.relativePath = ".\\app.exe";
    fields.workingDir = "C:\\Tools";
    fields.arguments = "--open \"a b.txt\"";
    fields.iconLocation = "C:\\Tools\\icons.dll";
    fields.iconIndex = 2;
    fields.showCommand = 3;
    fields.hotKey = 0x0654;
    return fields;
}

}  // namespace lnktest
