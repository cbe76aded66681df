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
    };
    struct Section {
        Span name;
        std::vector<Key> keys;
    };

    std::string names;
    std::string values;  // a replaced value stays, unused
    // Section names (in scope 0) to positions in list, and key names (in the scope of
    // their section's position) to positions in its keys.
    profile::NameIndex sectionIndex{names};
    profile::NameIndex keyIndex{names};
    std::vector<Section> list;

    static Span Keep(std::string& into, std::string_view text) {
        into.append(text);
        return {into.size() - text.size(), text.size()};
    }
    static std::string_view View(const std::string& from, Span span) {
        return {from.data() + span.offset, span.length};
    }

    struct Placed {
        std::uint32_t position;
        Span name;  // where the name is kept, when it is new
    };
    // Places a name in scope of index at position next unless an equal name holds a
    // position. The name goes into names first (an index holds only names from there) and
    // comes out again when an equal one was there: most names of a save are new, so each
    // costs one lookup.
    Placed Place(profile::NameIndex& index, std::uint32_t scope, std::string_view name,
                 std::size_t next) {
        const Span kept = Keep(names, name);
        const std::uint32_t position =
            index.Add(scope, View(names, kept), static_cast<std::uint32_t>(next));
        if (position != next) {
            names.resize(kept.offset);
        }
        return {position, kept};
    }

    // The position in list of the section, added when it is new.
    std::uint32_t SectionFor(std::string_view name) {
        const Placed placed = Place(sectionIndex, 0, name, list.size());
        if (placed.position == list.size()) {
            list.push_back({placed.name, {}});
        }
        return placed.position;
    }

    // The key of the section at sectionPosition, added with an empty value when it is new.
    Key& KeyFor(std::uint32_t sectionPosition, std::string_view name) {
        std::vector<Key>& keys = list[sectionPosition].keys;
        const Placed placed = Place(keyIndex, sectionPosition, name, keys.size());
        if (placed.position == keys.size()) {
            keys.push_back({placed.name, {}});
        }
        return keys[placed.position];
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
    text.reserve(all.names.size() + all.values.size() + all.keyIndex.Size() * 3);
    for (const Sections::Section& section : all.list) {
        profile::AppendSectionLine(text, Sections::View(all.names, section.name));
        text.append(profile::kLineEnd);
        for (const Sections::Key& key : section.keys) {
            profile::AppendKeyLine(text, Sections::View(all.names, key.name),
                                   Sections::View(all.values, key.value));
            text.append(profile::kLineEnd);
        }
    }
    return EncodeCp936(text);
}

}  // namespace base
