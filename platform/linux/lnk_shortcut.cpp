// Windows shell links read through liblnk, behind the layout check of lnk_layout.h.
//
// liblnk reads from a file name; it is given a memory file (memfd) that holds the checked
// and rebuilt bytes, reached as /proc/self/fd/N, so that it reads exactly the bytes that
// were checked. (libbfio's memory-range handle, the library's other way in, reads past the
// end of its range on a short read in the Debian 12 version, so it is not used.)
//
// liblnk decodes characters outside the Basic Multilingual Plane wrongly (lnk_layout.h): a
// string whose UTF-16 form holds a surrogate is decoded here from the bytes the layout check
// kept, and a target path built from such strings is put together here as liblnk would
// (base path, a backslash unless the base ends in one, the suffix).

#include <liblnk.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <vector>

#include "base/text_codec.h"
#include "platform/linux/lnk_layout.h"
#include "platform/regular_file.h"
#include "platform/shortcut.h"

namespace platform {
namespace {

constexpr int kAnsiCodePage = LIBLNK_CODEPAGE_WINDOWS_936;

// Frees a liblnk error when it goes out of scope.
class LnkError {
public:
    LnkError() = default;
    LnkError(const LnkError&) = delete;
    LnkError& operator=(const LnkError&) = delete;
    ~LnkError() { Clear(); }
    liblnk_error_t** operator&() {
        Clear();
        return &error_;
    }

private:
    void Clear() {
        if (error_)
            liblnk_error_free(&error_);
    }
    liblnk_error_t* error_ = nullptr;
};

// A memory file holding bytes; its descriptor closes with it.
class MemoryFile {
public:
    explicit MemoryFile(const std::string& bytes) {
        fd_ = memfd_create("shortcut.lnk", MFD_CLOEXEC);
        if (fd_ < 0)
            return;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = write(fd_, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                close(fd_);
                fd_ = -1;
                return;
            }
            done += static_cast<std::size_t>(written);
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() {
        if (fd_ >= 0)
            close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    std::string Name() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_ = -1;
};

// An open liblnk file, closed and freed with it.
class LnkFile {
public:
    LnkFile() {
        LnkError error;
        if (liblnk_file_initialize(&file_, &error) != 1)
            file_ = nullptr;
    }
    LnkFile(const LnkFile&) = delete;
    LnkFile& operator=(const LnkFile&) = delete;
    ~LnkFile() {
        LnkError error;
        if (open_)
            liblnk_file_close(file_, &error);
        if (file_)
            liblnk_file_free(&file_, &error);
    }
    bool Open(const std::string& name) {
        LnkError error;
        open_ = file_ && liblnk_file_set_ascii_codepage(file_, kAnsiCodePage, &error) == 1 &&
                liblnk_file_open(file_, name.c_str(), LIBLNK_OPEN_READ, &error) == 1;
        return open_;
    }
    liblnk_file_t* get() const { return file_; }

private:
    liblnk_file_t* file_ = nullptr;
    bool open_ = false;
};

using SizeGetter = int (*)(liblnk_file_t*, size_t*, liblnk_error_t**);
using StringGetter = int (*)(liblnk_file_t*, uint8_t*, size_t, liblnk_error_t**);

// One of the link's strings in UTF-8; "" when the link lacks it or it cannot be converted.
std::string LiblnkString(const LnkFile& file, SizeGetter sizeOf, StringGetter get) {
    LnkError error;
    size_t size = 0;
    if (sizeOf(file.get(), &size, &error) != 1 || size <= 1)
        return {};
    std::vector<std::uint8_t> text(size);
    if (get(file.get(), text.data(), text.size(), &error) != 1)
        return {};
    text.back() = 0;
    return std::string(reinterpret_cast<const char*>(text.data()));
}

bool HasSurrogate(const std::optional<std::string>& utf16) {
    if (!utf16)
        return false;
    for (std::size_t at = 1; at < utf16->size(); at += 2) {
        const auto high = static_cast<unsigned char>((*utf16)[at]);
        if (high >= 0xD8 && high <= 0xDF)
            return true;
    }
    return false;
}

// The text of a string that the link holds in UTF-16 (utf16) and liblnk's reading of it.
std::string Repaired(std::string fromLiblnk, const std::optional<std::string>& utf16) {
    return HasSurrogate(utf16) ? base::DecodeUtf16Le(*utf16) : fromLiblnk;
}

// A LinkInfo string: its Unicode form when it has one, else its ANSI bytes.
std::string Text(const std::optional<std::string>& ansi, const std::optional<std::string>& utf16) {
    if (utf16)
        return base::DecodeUtf16Le(*utf16);
    return ansi ? base::DecodeCp936(*ansi) : std::string();
}

std::string JoinedPath(const std::string& base, const std::string& suffix) {
    if (base.empty() || suffix.empty())
        return base;
    return base.back() == '\\' ? base + suffix : base + '\\' + suffix;
}

// The target: the network path, else the local path, else the environment block's target.
std::string TargetOf(const LnkFile& file, const CheckedLink& link) {
    const auto& info = link.linkInfo;
    std::string target;
    if (HasSurrogate(info.localBasePathUnicode) || HasSurrogate(info.netNameUnicode) ||
        HasSurrogate(info.commonPathSuffixUnicode)) {
        const std::string suffix = Text(info.commonPathSuffix, info.commonPathSuffixUnicode);
        target = JoinedPath(Text(info.netName, info.netNameUnicode), suffix);
        if (target.empty())
            target = JoinedPath(Text(info.localBasePath, info.localBasePathUnicode), suffix);
    } else {
        target = LiblnkString(file, liblnk_file_get_utf8_network_path_size,
                              liblnk_file_get_utf8_network_path);
        if (target.empty())
            target = LiblnkString(file, liblnk_file_get_utf8_local_path_size,
                                  liblnk_file_get_utf8_local_path);
    }
    if (target.empty())
        target = LiblnkString(file, liblnk_file_get_utf8_environment_variables_location_size,
                              liblnk_file_get_utf8_environment_variables_location);
    return target;
}

std::int32_t ShowCommandOf(std::uint32_t value) {
    switch (value) {
        case 2:
        case 7:
            return 2;  // minimized; the launcher has no "minimized, not activated"
        case 3:
            return 3;
        default:
            return 1;
    }
}

}  // namespace

bool ResolveShortcut(const std::string& path, ShortcutInfo& info) {
    const auto bytes = ReadRegularFile(path, kMaxShortcutFileBytes);
    if (!bytes)
        return false;
    const auto checked = CheckLinkLayout(
        ByteView(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size())));
    if (!checked)
        return false;
    const MemoryFile memory(checked->bytes);
    LnkFile file;
    if (!memory.ok() || !file.Open(memory.Name()))
        return false;

    ShortcutInfo read;
    read.Target = TargetOf(file, *checked);
    read.Arguments = Repaired(LiblnkString(file, liblnk_file_get_utf8_command_line_arguments_size,
                                           liblnk_file_get_utf8_command_line_arguments),
                              checked->stringData[kArguments]);
    read.WorkingFolder = Repaired(LiblnkString(file, liblnk_file_get_utf8_working_directory_size,
                                               liblnk_file_get_utf8_working_directory),
                                  checked->stringData[kWorkingDir]);
    read.Description = Repaired(
        LiblnkString(file, liblnk_file_get_utf8_description_size, liblnk_file_get_utf8_description),
        checked->stringData[kDescription]);
    const std::string iconFile =
        Repaired(LiblnkString(file, liblnk_file_get_utf8_icon_location_size,
                              liblnk_file_get_utf8_icon_location),
                 checked->stringData[kIconLocation]);
    if (!iconFile.empty())
        read.IconLocation = iconFile + ',' + std::to_string(checked->iconIndex);
    // The header's numbers come from the layout check: liblnk 20181227 gives the FileSize
    // field for both the show command and the hot key.
    read.ShowCommand = ShowCommandOf(checked->showCommand);
    if (checked->hotKey != 0)
        read.Hotkey = std::to_string(checked->hotKey);
    info = std::move(read);
    return !info.Target.empty();
}

}  // namespace platform
