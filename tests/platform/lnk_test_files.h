#pragma once
// A builder of Windows shell links (.lnk files, [MS-SHLLINK]) for the tests: the 76-byte
// header with the link CLSID, an optional LinkTargetIDList, a LinkInfo with a local base
// path (ANSI and/or Unicode) and/or a network share, the StringData entries and optional
// ExtraData blocks. It also reports where its parts lie, so that tests can damage them.

#include <cstdint>
#include <optional>
#include <string>

namespace lnktest {

// LinkFlags bits.
inline constexpr std::uint32_t kHasLinkTargetIdList = 0x01;
inline constexpr std::uint32_t kHasLinkInfo = 0x02;
inline constexpr std::uint32_t kHasName = 0x04;
inline constexpr std::uint32_t kHasRelativePath = 0x08;
inline constexpr std::uint32_t kHasWorkingDir = 0x10;
inline constexpr std::uint32_t kHasArguments = 0x20;
inline constexpr std::uint32_t kHasIconLocation = 0x40;
inline constexpr std::uint32_t kIsUnicode = 0x80;
inline constexpr std::uint32_t kHasExpString = 0x200;

struct LinkFields {
    // LinkInfo, written when any of these three is set. The ANSI path is written as its
    // bytes are; the Unicode one (UTF-8 here) in UTF-16, with a LinkInfo header of 0x24.
    std::optional<std::string> localBasePath;
    std::optional<std::string> localBasePathUnicode;
    std::optional<std::string> networkShare;  // the NetName of a CommonNetworkRelativeLink
    std::string commonPathSuffix;             // ANSI bytes

    // StringData (UTF-8 text): in UTF-16 when `unicode`, else the bytes as they are.
    std::optional<std::string> name;
    std::optional<std::string> relativePath;
    std::optional<std::string> workingDir;
    std::optional<std::string> arguments;
    std::optional<std::string> iconLocation;
    bool unicode = true;
    // Each StringData entry ends with a zero unit that its count includes, as some writers
    // (Wine's among them) store them.
    bool countsTerminator = false;

    std::int32_t iconIndex = 0;
    std::uint32_t showCommand = 1;
    std::uint16_t hotKey = 0;

    bool idList = false;  // a small LinkTargetIDList (one item) before the LinkInfo
    // An EnvironmentVariableDataBlock holding this target (ASCII and UTF-16 forms).
    std::optional<std::string> environmentTarget;
};

struct LinkFile {
    std::string bytes;
    std::size_t idList = 0;      // offset of the IDListSize field (0: none)
    std::size_t linkInfo = 0;    // offset of the LinkInfo (0: none)
    std::size_t stringData = 0;  // offset of the first StringData entry
    std::size_t extraData = 0;   // offset of the first ExtraData block (or terminal block)
};

LinkFile BuildLink(const LinkFields& fields);

// A link with every field set: a local path C:\Tools\app.exe, arguments, a working folder,
// an icon location, show command 3, hot key 0x0654 (Ctrl+Alt+T) and a description.
LinkFields FullLinkFields();

void PutU16(std::string& bytes, std::size_t offset, std::uint16_t value);
void PutU32(std::string& bytes, std::size_t offset, std::uint32_t value);

}  // namespace lnktest
