#include "base/profile.h"

#include <cstdint>
#include <vector>

#include "base/profile_file.h"
#include "base/profile_index.h"
#include "base/profile_syntax.h"
#include "base/profile_value.h"
#include "base/text_codec.h"

namespace base {

// The decoded text of the file, the stored value of the first of each key name in the
// first of each section name, and the index of both. Views point into text, which never
// moves: the index lives behind a pointer.
struct ProfileDocument::Index {
    static constexpr std::uint32_t kSectionScope = UINT32_MAX;  // the scope of section names
    static constexpr std::uint32_t kIgnored = UINT32_MAX;       // before any section, or a repeat

    std::string text;
    std::vector<std::string_view> values;
    profile::NameIndex names;

    void Build() {
        std::uint32_t current = kIgnored;
        std::uint32_t sectionCount = 0;
        for (std::size_t pos = 0; pos < text.size();) {
            const profile::LineSpan span = profile::NextLine(text, pos);
            const auto line = profile::ParseLine(
                std::string_view(text).substr(span.begin, span.end - span.begin));
            if (line.kind == profile::ParsedLine::Kind::Section) {
                current =
                    names.Add(kSectionScope, line.name, sectionCount) ? sectionCount++ : kIgnored;
            } else if (line.kind == profile::ParsedLine::Kind::Key && current != kIgnored &&
                       names.Add(current, line.name, static_cast<std::uint32_t>(values.size()))) {
                values.push_back(line.value);
            }
            pos = span.next;
        }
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

ProfileDocument ProfileDocument::Load(const std::string& path) {
    const std::optional<std::string> bytes = profile::ReadWholeFile(path);
    return bytes ? FromBytes(*bytes) : ProfileDocument();
}

std::optional<std::string> ProfileDocument::Find(std::string_view section,
                                                 std::string_view key) const {
    if (!index_) {
        return std::nullopt;  // moved from
    }
    const auto sectionId = index_->names.Find(Index::kSectionScope, profile::TrimSpaces(section));
    const auto valueId =
        sectionId ? index_->names.Find(*sectionId, profile::TrimSpaces(key)) : std::nullopt;
    if (!valueId) {
        return std::nullopt;
    }
    return profile::ReadBackValue(index_->values[*valueId]);
}

std::string ProfileDocument::Read(std::string_view section, std::string_view key,
                                  std::string_view dflt, std::size_t bufferSize) const {
    std::optional<std::string> value = Find(section, key);
    if (!value) {
        const std::size_t kept = dflt.find_last_not_of(' ');
        value.emplace(dflt.substr(0, kept == std::string_view::npos ? 0 : kept + 1));
    }
    value->resize(Cp936PrefixLength(*value, bufferSize == 0 ? 0 : bufferSize - 1));
    return std::move(*value);
}

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view dflt, std::size_t bufferSize) {
    return ProfileDocument::Load(path).Read(section, key, dflt, bufferSize);
}

}  // namespace base
