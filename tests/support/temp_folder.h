#pragma once
// A fresh folder under the system's temporary folder for one test, removed with all it holds
// when the test ends. Only the standard library, so that the same tests build on every
// platform; names are UTF-8 in and out, never the system's narrow code page.

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace test_support {

// The file-system path of a UTF-8 name.
inline std::filesystem::path FsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The UTF-8 text of a path, with "/" between its names.
inline std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

class TempFolder {
public:
    TempFolder() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        std::random_device random;
        for (int attempt = 0; attempt < 100 && !error && path_.empty(); ++attempt) {
            std::filesystem::path candidate = base / ("launcher-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate, error))
                path_ = std::move(candidate);
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool isValid() const { return !path_.empty(); }
    // Without a trailing separator.
    std::string path() const { return Utf8(path_); }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
