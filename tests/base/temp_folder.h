/*
 * mkdtemp replaces XXXXXX with a unique name and creates the folder under the system temp
 * directory; File joins names onto it with '/'.
 */
#pragma once
// A folder of its own for one test, removed with everything in it at the end.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace base_test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "base-test-XXXXXX").string();
        // If mkdtemp fails, path_ stays empty and File returns "/" + name.
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        // The error_code overload keeps the destructor from throwing.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // No copies, so only one object removes the folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace base_test
