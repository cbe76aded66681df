#include "base/profile.h"

#include <vector>

#include "base/profile_index.h"
#include "base/profile_syntax.h"
#include "base/text_codec.h"

namespace base {

// Sections and keys in the order of their first Set; a later Set of an equal name (ASCII
// case ignored) replaces the value and keeps the first spelling, as a write into the
// file does. Names and values are kept one after another in two texts, so that a Set
// seldom allocates: a store's save sets hundreds of thousands of keys.
struct ProfileWriter::Sections {
    // A part of names or values.
    struct Span {
        std::size_t offset;
        std::size_t length;
    };
    struct Key {
        Span name;
        Span value;
        std::uint32_t section;  // its position in list
    };
    struct Section {
        Span name;
        std::vector<std::uint32_t> keys;  // positions in keys, in the order of their first Set
    };

    std::string names;
    std::string values;  // a replaced value stays, unused
    // Section names (in scope 0) to positions in list, and key names (in the scope of
    // their section's position) to positions in keys.
    profile::NameIndex sectionIndex;
    profile::NameIndex keyIndex;
    std::vector<Section> list;
    std::vector<Key> keys;

    static Span Keep(std::string& into, std::string_view text) {
        into.append(text);
        return {into.size() - text.size(), text.size()};
    }
    static std::string_view View(const std::string& from, Span span) {
        return {from.data() + span.offset, span.length};
    }

    // The position in list of the section, added when it is new.
    std::uint32_t SectionFor(std::string_view name) {
        const auto next = static_cast<std::uint32_t>(list.size());
        const std::uint32_t position =
            sectionIndex.Add(profile::HashName(0, name), next, [&](std::uint32_t at) {
                return profile::NamesEqual(View(names, list[at].name), name);
            });
        if (position == next) {
            list.push_back({Keep(names, name), {}});
        }
        return position;
    }

    // The key of the section at sectionPosition, added with an empty value when it is new.
    Key& KeyFor(std::uint32_t sectionPosition, std::string_view name) {
        const auto next = static_cast<std::uint32_t>(keys.size());
        const std::uint32_t position =
            keyIndex.Add(profile::HashName(sectionPosition + 1, name), next, [&](std::uint32_t at) {
                return keys[at].section == sectionPosition &&
                       profile::NamesEqual(View(names, keys[at].name), name);
            });
        if (position == next) {
            keys.push_back({Keep(names, name), {}, sectionPosition});
            list[sectionPosition].keys.push_back(position);
        }
        return keys[position];
    }
};

ProfileWriter::ProfileWriter() : sections_(std::make_unique<Sections>()) {}
ProfileWriter::~ProfileWriter() = default;

void ProfileWriter::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::uint32_t sectionPosition = sections_->SectionFor(profile::TrimSpaces(section));
    sections_->KeyFor(sectionPosition, profile::TrimSpaces(key)).value =
        Sections::Keep(sections_->values, value);
}

std::string ProfileWriter::Bytes() const {
    const Sections& all = *sections_;
    std::string text;
    // Names and values with '=' and CR LF per key: the text mostly fits at once.
    text.reserve(all.names.size() + all.values.size() + all.keys.size() * 3);
    for (const Sections::Section& section : all.list) {
        profile::AppendSectionLine(text, Sections::View(all.names, section.name));
        text.append(profile::kLineEnd);
        for (const std::uint32_t position : section.keys) {
            const Sections::Key& key = all.keys[position];
            profile::AppendKeyLine(text, Sections::View(all.names, key.name),
                                   Sections::View(all.values, key.value));
            text.append(profile::kLineEnd);
        }
    }
    return EncodeCp936(text);
}

}  // namespace base
