#pragma once
// INI-style ("profile") files with the reading and writing rules of the private-profile
// functions that the data files were made with. Texts in and out are UTF-8; files are
// code page 936 (or UTF-16LE when they start with FF FE).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace base {

inline constexpr std::size_t kProfileValueBuffer = 10240;

// A profile file read in one pass; every lookup is answered from that pass.
class ProfileDocument {
public:
    ProfileDocument();
    ~ProfileDocument();
    ProfileDocument(ProfileDocument&&) noexcept;
    ProfileDocument& operator=(ProfileDocument&&) noexcept;

    // Parses the raw bytes of a file.
    static ProfileDocument FromBytes(std::string_view fileBytes);

    // The value of key in section after the reading rules (trimmed, one pair of quotes
    // removed, stored line breaks decoded), or nothing when the section or key is missing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    // The private-profile read: the value, or dflt with trailing spaces removed when it is
    // missing, cut to bufferSize - 1 code page 936 bytes without splitting a character.
    std::string Read(std::string_view section, std::string_view key, std::string_view dflt,
                     std::size_t bufferSize = kProfileValueBuffer) const;

private:
    struct Index;
    std::unique_ptr<Index> index_;
};

// Builds a whole file in memory: the same bytes as key-by-key writes into an empty file.
class ProfileWriter {
public:
    ProfileWriter();
    ~ProfileWriter();
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // The file's bytes in code page 936, lines ending in CR LF.
    std::string Bytes() const;

private:
    struct Sections;
    std::unique_ptr<Sections> sections_;
};

}  // namespace base
