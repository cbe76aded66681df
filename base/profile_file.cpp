#include "base/profile_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace base::profile {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Why a file could not be opened: a missing file reads as empty, anything else fails.
std::optional<std::string> UnopenedFile(const std::string& path) {
    std::error_code error;
    if (std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found) {
        return std::string();
    }
    return std::nullopt;
}

}  // namespace

// Unbuffered reads of large chunks, with no stat and no seek for a small file: it costs
// an open, one read that takes it all, one that meets its end, and a close. System calls
// are most of the cost of a small file, and a store's load reads hundreds of them. A
// file larger than a chunk is measured once, so that its bytes get their room at once
// instead of through copies of ever larger strings.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return UnopenedFile(path);
    }
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    std::string bytes;
    char chunk[std::size_t{1} << 16];
    std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    bytes.append(chunk, got);
    if (got == sizeof chunk) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (!error && size > kMaxFileBytes) {
            return std::nullopt;
        }
        bytes.reserve(error ? 0 : static_cast<std::size_t>(size));
    }
    while (got == sizeof chunk) {
        got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.append(chunk, got);
        if (bytes.size() > kMaxFileBytes) {
            return std::nullopt;
        }
    }
    if (std::ferror(file.get())) {
        return std::nullopt;
    }
    return bytes;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".writing";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace base::profile
