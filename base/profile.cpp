#include "base/profile.h"

#include <cstdint>
#include <vector>

#include "base/profile_index.h"
#include "base/profile_syntax.h"
#include "base/profile_value.h"
#include "base/text_codec.h"

namespace base {
namespace {

std::string_view TrimTrailingSpaces(std::string_view text) {
    const std::size_t kept = text.find_last_not_of(' ');
    return text.substr(0, kept == std::string_view::npos ? 0 : kept + 1);
}

}  // namespace

// The decoded text of the file, the stored value of the first of each key name in the
// first of each section name, and the indexes of both. Views point into text, which never
// moves: the index lives behind a pointer.
struct ProfileDocument::Index {
    static constexpr std::uint32_t kIgnored = UINT32_MAX;  // before any section, or a repeat

    std::string text;
    std::vector<std::string_view> values;
    // Section names (in scope 0) to section numbers, and key names (in the scope of their
    // section's number) to value numbers. Apart, since every lookup finds a section: its
    // few names stay in the fastest cache.
    profile::NameIndex sections{text};
    profile::NameIndex keys{text};

    void Build() {
        // Room for the keys of lines this long on average. A text of shorter lines makes the
        // index grow, which is cheap; more room would cost a large file cache misses.
        constexpr std::size_t kShortLineBytes = 32;
        keys.Reserve(text.size() / kShortLineBytes);
        values.reserve(text.size() / kShortLineBytes);
        std::uint32_t current = kIgnored;
        std::uint32_t sectionCount = 0;
        profile::LineReader lines(text);
        for (profile::ParsedLine line; lines.Next(line);) {
            if (line.kind == profile::ParsedLine::Kind::Section) {
                const bool first = sections.Add(0, line.name, sectionCount) == sectionCount;
                current = first ? sectionCount++ : kIgnored;
            } else if (line.kind == profile::ParsedLine::Kind::Key && current != kIgnored) {
                const auto next = static_cast<std::uint32_t>(values.size());
                if (keys.Add(current, line.name, next) == next) {
                    values.push_back(line.value);
                }
            }
        }
    }

    // The stored text of key in section (as the caller names them), or nullptr.
    const std::string_view* StoredValue(std::string_view section, std::string_view key) const {
        const std::uint32_t sectionId = sections.Find(0, profile::TrimSpaces(section));
        if (sectionId == profile::NameIndex::kMissing) {
            return nullptr;
        }
        const std::uint32_t valueId = keys.Find(sectionId, profile::TrimSpaces(key));
        return valueId == profile::NameIndex::kMissing ? nullptr : &values[valueId];
    }
};

ProfileDocument::ProfileDocument() : index_(std::make_unique<Index>()) {}
ProfileDocument::~ProfileDocument() = default;
ProfileDocument::ProfileDocument(ProfileDocument&&) noexcept = default;
ProfileDocument& ProfileDocument::operator=(ProfileDocument&&) noexcept = default;

ProfileDocument ProfileDocument::FromBytes(std::string_view fileBytes) {
    ProfileDocument document;
    const profile::Encoding encoding = profile::DetectEncoding(fileBytes);
    document.index_->text =
        profile::DecodeText(fileBytes.substr(profile::BodyStart(encoding)), encoding);
    document.index_->Build();
    return document;
}

std::optional<std::string> ProfileDocument::Find(std::string_view section,
                                                 std::string_view key) const {
    const std::string_view* stored = index_ ? index_->StoredValue(section, key) : nullptr;
    if (stored == nullptr) {
        return std::nullopt;  // missing, or a moved-from document
    }
    return profile::ReadBackValue(*stored);
}

std::string ProfileDocument::Read(std::string_view section, std::string_view key,
                                  std::string_view dflt, std::size_t bufferSize) const {
    const std::string_view* stored = index_ ? index_->StoredValue(section, key) : nullptr;
    std::string value =
        stored != nullptr ? profile::ReadBackValue(*stored) : std::string(TrimTrailingSpaces(dflt));
    value.resize(Cp936PrefixLength(value, bufferSize == 0 ? 0 : bufferSize - 1));
    return value;
}

}  // namespace base
