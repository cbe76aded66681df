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
    // The offsets of the key lines that repeat a name of their section, in order; few.
    std::vector<std::uint32_t> repeats;
    // Where the line after the last key found starts: a hint, not a part of what the
    // document holds, so lookups of a const document may move it.
    mutable std::uint32_t nextLine = 0;

    std::uint32_t OffsetOf(std::string_view part) const {
        return static_cast<std::uint32_t>(part.data() - text.data());
    }
    std::string_view SectionName(const Section& section) const {
        return {text.data() + section.nameOffset, section.nameLength};
    }
    // The key line whose name starts at offset; gives where the next line starts.
    std::size_t ReadKeyLine(std::size_t offset, profile::ParsedLine& line) const {
        profile::LineReader reader(text, offset);
        reader.Next(line);
        return reader.Position();
    }
    bool IsRepeat(std::uint32_t offset) const {
        return std::binary_search(repeats.begin(), repeats.end(), offset);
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
        if (offset <= section.nameOffset || offset >= section.end) {
            return false;
        }
        profile::ParsedLine line;
        ReadKeyLine(offset, line);
        return profile::NamesEqual(line.name, name);
    }

    // Lookups in the order of the file find their key on the line after the last one found
    // (nextLine): that line answers, with no probe of the index, when it is a key of the
    // section with the name and no repeat of an earlier one.
    bool FollowsLastFound(std::uint32_t position, std::string_view name,
                          profile::ParsedLine& line) const {
        const Section& section = sections[position];
        if (nextLine <= section.nameOffset || nextLine >= section.end) {
            return false;
        }
        const std::size_t after = ReadKeyLine(nextLine, line);
        if (line.kind != profile::ParsedLine::Kind::Key || !profile::NamesEqual(line.name, name) ||
            IsRepeat(OffsetOf(line.name))) {
            return false;
        }
        nextLine = static_cast<std::uint32_t>(after);
        return true;
    }

    // A key line on its way into the index.
    struct KeyLine {
        std::uint32_t position;  // of its section
        std::uint32_t hash;
        profile::ParsedLine line;
    };

    void AddKey(const KeyLine& key) {
        const std::uint32_t offset = OffsetOf(key.line.name);
        const std::uint32_t held = keyIndex.Add(key.hash, offset, [&](std::uint32_t at) {
            return IsKey(at, key.position, key.line.name);
        });
        if (held != offset) {
            repeats.push_back(offset);  // the first counts
            return;
        }
        if (!key.line.value.starts_with('\'')) {
            return;  // most values: not in the line-break form
        }
        if (auto decoded = profile::DecodeLineBreakForm(key.line.value)) {
            decodedValues.emplace_back(offset, std::move(*decoded));
        }
    }

    // Key lines go into the index a few lines after their slot was asked for, so that the
    // memory of a large index is fetched while the lines in between are parsed.
    void Build() {
        keyIndex.Reserve(CountProfileLines(text));
        constexpr std::size_t kAhead = 16;
        KeyLine waiting[kAhead];
        std::size_t waitingCount = 0;
        const auto addWaiting = [&] {
            for (std::size_t k = 0; k < waitingCount; ++k) {
                AddKey(waiting[k]);
            }
            waitingCount = 0;
        };
        std::uint32_t current = kIgnored;
        profile::LineReader lines(text);
        for (profile::ParsedLine line; lines.Next(line);) {
            if (line.kind == profile::ParsedLine::Kind::Section) {
                addWaiting();
                if (current != kIgnored) {
                    sections[current].end = OffsetOf(line.name);
                }
                current = AddSection(line.name);
            } else if (line.kind == profile::ParsedLine::Kind::Key && current != kIgnored) {
                KeyLine& key = waiting[waitingCount++];
                key = {current, profile::HashName(current + 1, line.name), line};
                keyIndex.Prefetch(key.hash);
                if (waitingCount == kAhead) {
                    addWaiting();
                }
            }
        }
        addWaiting();
    }

    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const {
        section = profile::TrimSpaces(section);
        key = profile::TrimSpaces(key);
        const std::uint32_t position = FindSection(section);
        if (position == profile::NameIndex::kMissing) {
            return std::nullopt;
        }
        profile::ParsedLine line;
        if (!FollowsLastFound(position, key, line)) {
            const std::uint32_t offset =
                keyIndex.Find(profile::HashName(position + 1, key),
                              [&](std::uint32_t at) { return IsKey(at, position, key); });
            if (offset == profile::NameIndex::kMissing) {
                return std::nullopt;
            }
            nextLine = static_cast<std::uint32_t>(ReadKeyLine(offset, line));
        }
        if (!decodedValues.empty() && line.value.starts_with('\'')) {
            const std::uint32_t offset = OffsetOf(line.name);
            const auto decoded = std::lower_bound(
                decodedValues.begin(), decodedValues.end(), offset,
                [](const auto& value, std::uint32_t at) { return value.first < at; });
            if (decoded != decodedValues.end() && decoded->first == offset) {
                return decoded->second;
            }
        }
        return profile::UnquotedValue(line.value);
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

void ForEachProfileKey(std::string_view text, std::string_view section, ProfileKeyVisit visit,
                       void* visitor) {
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
            // Most values are not quoted at all: no line-break form to look for.
            const auto decoded = line.value.starts_with('\'')
                                     ? profile::DecodeLineBreakForm(line.value)
                                     : std::nullopt;
            visit(visitor, line.name,
                  decoded ? std::string_view(*decoded) : profile::UnquotedValue(line.value));
        }
    }
}

}  // namespace base
