#include "base/profile.h"

#include <unordered_map>
#include <vector>

#include "base/profile_file.h"
#include "base/profile_index.h"
#include "base/profile_syntax.h"
#include "base/text_codec.h"

namespace base {
namespace {

using profile::ParsedLine;

// Where a key write goes in an existing file: the line of the key to replace, or the
// offset to insert a new key line at.
struct KeyPlace {
    bool sectionFound = false;
    bool keyFound = false;
    profile::LineSpan keyLine{};
    std::string keyName;  // the key's spelling in the file
    std::size_t insertAt = 0;
    bool lastLineOpen = false;  // the last line has no line end
};

// Looks in the first section named section for key, keeping the end of the last key line
// (or of the header) as the place for a new key.
KeyPlace FindKeyPlace(std::string_view bytes, profile::Encoding encoding, std::string_view section,
                      std::string_view key) {
    KeyPlace place;
    bool inSection = false;
    const std::size_t width = profile::UnitWidth(encoding);
    for (std::size_t pos = profile::BodyStart(encoding); pos < bytes.size();) {
        const profile::LineSpan span = profile::NextLine(bytes, pos, width);
        const std::string text =
            profile::DecodeText(bytes.substr(span.begin, span.end - span.begin), encoding);
        const ParsedLine line = profile::ParseLine(text);
        if (line.kind == ParsedLine::Kind::Section) {
            inSection = !place.sectionFound && profile::NamesEqual(line.name, section);
            if (inSection) {
                place.sectionFound = true;
                place.insertAt = span.next;
            }
        } else if (line.kind == ParsedLine::Kind::Key && inSection) {
            if (profile::NamesEqual(line.name, key)) {
                place.keyFound = true;
                place.keyLine = span;
                place.keyName = line.name;
                return place;
            }
            place.insertAt = span.next;
        }
        place.lastLineOpen = span.next == span.end;
        pos = span.next;
    }
    return place;
}

// The file bytes after one key write, every other line kept byte for byte.
std::string EditBytes(const std::string& bytes, std::string_view section, std::string_view key,
                      std::string_view value) {
    const profile::Encoding encoding = profile::DetectEncoding(bytes);
    const auto encode = [encoding](std::string_view text) {
        return profile::EncodeText(text, encoding);
    };
    const std::string lineEnd = encode(profile::kLineEnd);
    const KeyPlace place = FindKeyPlace(bytes, encoding, section, key);
    if (place.keyFound) {
        return bytes.substr(0, place.keyLine.begin) +
               encode(profile::KeyLine(place.keyName, value)) + bytes.substr(place.keyLine.end);
    }
    std::string added = encode(profile::KeyLine(key, value)) + lineEnd;
    std::size_t insertAt = place.insertAt;
    if (!place.sectionFound) {
        added = encode(profile::SectionLine(section)) + lineEnd + added;
        insertAt = bytes.size();
    }
    if (insertAt == bytes.size() && place.lastLineOpen) {
        added = lineEnd + added;
    }
    return bytes.substr(0, insertAt) + added + bytes.substr(insertAt);
}

}  // namespace

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
    const std::optional<std::string> bytes = profile::ReadWholeFile(path);
    if (!bytes) {
        return false;
    }
    return profile::WriteWholeFile(
        path, EditBytes(*bytes, profile::TrimSpaces(section), profile::TrimSpaces(key), value));
}

// Hash and equality of names for the unordered containers below.
struct NameHasher {
    std::size_t operator()(std::string_view name) const { return profile::NameHash(name); }
};
struct NameMatcher {
    bool operator()(std::string_view a, std::string_view b) const {
        return profile::NamesEqual(a, b);
    }
};

// Sections and keys in the order of their first Set; a later Set of an equal name (ASCII
// case ignored) replaces the value and keeps the first spelling, as a write into the
// file does.
struct ProfileWriter::Sections {
    using PositionByName = std::unordered_map<std::string, std::size_t, NameHasher, NameMatcher>;
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
        PositionByName keyByName;  // -> position in keys
    };
    std::vector<Section> list;
    PositionByName byName;  // -> position in list
};

ProfileWriter::ProfileWriter() : sections_(std::make_unique<Sections>()) {}
ProfileWriter::~ProfileWriter() = default;

void ProfileWriter::Set(std::string_view section, std::string_view key, std::string_view value) {
    section = profile::TrimSpaces(section);
    key = profile::TrimSpaces(key);
    auto [sectionIt, newSection] =
        sections_->byName.try_emplace(std::string(section), sections_->list.size());
    if (newSection) {
        sections_->list.push_back({std::string(section), {}, {}});
    }
    Sections::Section& target = sections_->list[sectionIt->second];
    auto [keyIt, newKey] = target.keyByName.try_emplace(std::string(key), target.keys.size());
    if (newKey) {
        target.keys.emplace_back(std::string(key), std::string(value));
    } else {
        target.keys[keyIt->second].second = value;
    }
}

std::string ProfileWriter::Bytes() const {
    std::string text;
    for (const Sections::Section& section : sections_->list) {
        text.append(profile::SectionLine(section.name)).append(profile::kLineEnd);
        for (const auto& [key, value] : section.keys) {
            text.append(profile::KeyLine(key, value)).append(profile::kLineEnd);
        }
    }
    return EncodeCp936(text);
}

}  // namespace base
