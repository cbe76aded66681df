#include "base/profile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/byte_words.h"
#include "base/profile_index.h"
#include "base/profile_syntax.h"
#include "base/profile_value.h"

namespace base {
namespace {

std::string_view TrimTrailingSpaces(std::string_view text) {
    const std::size_t kept = text.find_last_not_of(' ');
    return text.substr(0, kept == std::string_view::npos ? 0 : kept + 1);
}

}  // namespace

// The decoded text of the file, and the indexes of the first of each section name and of
// the first of each key name in it. A key is known by the offset of its name in the text:
// its value is read from its line when it is looked up, so the index holds 8 bytes a key.
// The text never moves: the index lives behind a pointer.
struct ProfileDocument::Index {
    static constexpr std::uint32_t kIgnored = UINT32_MAX;  // before any section, or a repeat

    // The first section of a name: its name and the part of the text that its lines fill.
    struct Section {
        std::uint32_t nameOffset;
        std::uint32_t nameLength;
        std::uint32_t end;  // where the next section header stands, or the end of the text
    };

    std::string text;
    std::vector<Section> sections;
    profile::NameIndex sectionIndex;  // section names (scope 0) to positions in sections
    profile::NameIndex keyIndex;      // key names (scope: section position + 1) to offsets
    // The values in the line-break form, decoded, by the offset of their key's name; few.
    std::vector<std::pair<std::uint32_t, std::string>> decodedValues;

    std::uint32_t OffsetOf(std::string_view part) const {
        return static_cast<std::uint32_t>(part.data() - text.data());
    }
    std::string_view SectionName(const Section& section) const {
        return {text.data() + section.nameOffset, section.nameLength};
    }
    // The '=' of the key line whose name starts at offset: the name cannot hold one.
    std::size_t EqualsAfter(std::uint32_t offset) const {
        return words::FindEither(text, offset, '=', '=');
    }
    std::string_view KeyName(std::uint32_t offset) const {
        return profile::TrimBlanks(
            std::string_view(text).substr(offset, EqualsAfter(offset) - offset));
    }
    // The value text as it stands in the line, trimmed.
    std::string_view StoredValue(std::uint32_t offset) const {
        const std::size_t start = EqualsAfter(offset) + 1;
        const std::size_t end = words::FindEither(text, start, '\r', '\n');
        return profile::TrimBlanks(std::string_view(text).substr(start, end - start));
    }

    std::uint32_t FindSection(std::string_view name) const {
        return sectionIndex.Find(profile::HashName(0, name), [&](std::uint32_t position) {
            return profile::NamesEqual(SectionName(sections[position]), name);
        });
    }

    // Adds the section that a header names, unless an earlier one has the name; gives its
    // position, or kIgnored for a repeat.
    std::uint32_t AddSection(std::string_view name) {
        const auto next = static_cast<std::uint32_t>(sections.size());
        const std::uint32_t position = sectionIndex.Add(
            profile::HashName(0, name), next,
            [&](std::uint32_t at) { return profile::NamesEqual(SectionName(sections[at]), name); });
        if (position != next) {
            return kIgnored;
        }
        sections.push_back({OffsetOf(name), static_cast<std::uint32_t>(name.size()),
                            static_cast<std::uint32_t>(text.size())});
        return position;
    }

    // Whether the key whose name starts at offset lies in the section at position and has
    // this name.
    bool IsKey(std::uint32_t offset, std::uint32_t position, std::string_view name) const {
        const Section& section = sections[position];
        return offset > section.nameOffset && offset < section.end &&
               profile::NamesEqual(KeyName(offset), name);
    }

    void AddKey(std::uint32_t position, const profile::ParsedLine& line) {
        const std::uint32_t offset = OffsetOf(line.name);
        const std::uint32_t held =
            keyIndex.Add(profile::HashName(position + 1, line.name), offset,
                         [&](std::uint32_t at) { return IsKey(at, position, line.name); });
        if (held != offset) {
            return;  // a repeat: the first counts
        }
        if (auto decoded = profile::DecodeLineBreakForm(line.value)) {
            decodedValues.emplace_back(offset, std::move(*decoded));
        }
    }

    void Build() {
        keyIndex.Reserve(CountProfileLines(text));
        std::uint32_t current = kIgnored;
        profile::LineReader lines(text);
        for (profile::ParsedLine line; lines.Next(line);) {
            if (line.kind == profile::ParsedLine::Kind::Section) {
                if (current != kIgnored) {
                    sections[current].end = OffsetOf(line.name);
                }
                current = AddSection(line.name);
            } else if (line.kind == profile::ParsedLine::Kind::Key && current != kIgnored) {
                AddKey(current, line);
            }
        }
    }

    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const {
        section = profile::TrimSpaces(section);
        key = profile::TrimSpaces(key);
        const std::uint32_t position = FindSection(section);
        if (position == profile::NameIndex::kMissing) {
            return std::nullopt;
        }
        const std::uint32_t offset =
            keyIndex.Find(profile::HashName(position + 1, key),
                          [&](std::uint32_t at) { return IsKey(at, position, key); });
        if (offset == profile::NameIndex::kMissing) {
            return std::nullopt;
        }
        const std::string_view stored = StoredValue(offset);
        if (!decodedValues.empty() && stored.starts_with('\'')) {
            const auto decoded = std::lower_bound(
                decodedValues.begin(), decodedValues.end(), offset,
                [](const auto& value, std::uint32_t at) { return value.first < at; });
            if (decoded != decodedValues.end() && decoded->first == offset) {
                return decoded->second;
            }
        }
        return profile::UnquotedValue(stored);
    }
};

// The larger of the LF and the CR count: CR LF ends count once, and so do lone ones.
std::size_t CountProfileLines(std::string_view text) {
    return std::max(words::Count(text, '\n'), words::Count(text, '\r')) + 1;
}

ProfileDocument::ProfileDocument() : index_(std::make_unique<Index>()) {}
ProfileDocument::~ProfileDocument() = default;
ProfileDocument::ProfileDocument(ProfileDocument&&) noexcept = default;
ProfileDocument& ProfileDocument::operator=(ProfileDocument&&) noexcept = default;

ProfileDocument ProfileDocument::FromBytes(std::string_view fileBytes) {
    return FromText(DecodeProfileText(fileBytes));
}

ProfileDocument ProfileDocument::FromText(std::string text) {
    ProfileDocument document;
    document.index_->text = std::move(text);
    document.index_->Build();
    return document;
}

std::optional<std::string_view> ProfileDocument::Find(std::string_view section,
                                                      std::string_view key) const {
    if (!index_) {
        return std::nullopt;  // a moved-from document
    }
    return index_->Value(section, key);
}

std::string ProfileDocument::Read(std::string_view section, std::string_view key,
                                  std::string_view dflt) const {
    return std::string(Find(section, key).value_or(TrimTrailingSpaces(dflt)));
}

void ForEachProfileKey(
    std::string_view text, std::string_view section,
    const std::function<void(std::string_view name, std::string_view value)>& visit) {
    section = profile::TrimSpaces(section);
    bool inSection = false;
    profile::LineReader lines(text);
    for (profile::ParsedLine line; lines.Next(line);) {
        if (line.kind == profile::ParsedLine::Kind::Section) {
            if (inSection) {
                return;  // only the first section of a name is read
            }
            inSection = profile::NamesEqual(line.name, section);
        } else if (line.kind == profile::ParsedLine::Kind::Key && inSection) {
            if (const auto decoded = profile::DecodeLineBreakForm(line.value)) {
                visit(line.name, *decoded);
            } else {
                visit(line.name, profile::UnquotedValue(line.value));
            }
        }
    }
}

}  // namespace base
