#pragma once
// The guard in front of liblnk: a layout check of a shell link's bytes ([MS-SHLLINK]) that
// hands the library only what it is known to read safely.
//
// liblnk (20181227, Debian 12) trusts sizes and offsets inside the file: it allocates the
// LinkInfoSize that the file states (up to 4 GiB) before it reads, has known over-reads in
// its LinkInfo and shell-item (LinkTargetIDList) parsers, and reports the FileSize header
// field as the show command and as the hot key. So the bytes are checked here first: the
// header, the LinkInfo with every offset and string inside it, each StringData entry and the
// ExtraData blocks. What passes is rebuilt as a smaller link that keeps only the parts this
// program reads: the header, the LinkInfo, the StringData and an EnvironmentVariableDataBlock
// (the IDList and all other blocks are left out), ending in a terminal block. The header's
// plain numbers are taken from the header here.
//
// liblnk also decodes every UTF-16 surrogate pair wrongly (a character c >= U+10000 comes out
// as c - 0x3FF: its libuna subtracts the end of the low surrogate range instead of its
// start), so the check keeps the UTF-16 bytes of the link's Unicode strings as well, for the
// caller to decode the strings that hold such characters.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/byte_view.h"

namespace platform {

inline constexpr std::size_t kLinkHeaderSize = 0x4C;

struct CheckedLink {
    std::string bytes;  // the rebuilt link, every part of it checked
    std::int32_t iconIndex = 0;
    std::uint32_t showCommand = 0;
    std::uint16_t hotKey = 0;
    // The UTF-16LE bytes of a Unicode link's StringData entries up to their first zero unit:
    // description, relative path, working folder, arguments, icon location.
    std::array<std::optional<std::string>, 5> stringData;
    // The LinkInfo's strings: ANSI bytes, and UTF-16LE bytes for the Unicode forms.
    struct {
        std::optional<std::string> localBasePath, localBasePathUnicode;
        std::optional<std::string> netName, netNameUnicode;
        std::optional<std::string> commonPathSuffix, commonPathSuffixUnicode;
    } linkInfo;
};

enum StringDataEntry { kDescription, kRelativePath, kWorkingDir, kArguments, kIconLocation };

// nullopt when the bytes are no shell link (wrong header size or CLSID) or any part that the
// rebuilt link would keep is damaged: an offset or size outside its structure, a string
// without its terminator (in the LinkInfo or the environment block), a StringData entry cut
// short. The environment block is looked for only when the link's flags announce it.
// ExtraData that is cut short ends the link there (it holds nothing this program needs but
// that block).
std::optional<CheckedLink> CheckLinkLayout(ByteView file);

}  // namespace platform
