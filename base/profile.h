#pragma once
// INI-style ("profile") files with the reading and writing rules of the private-profile
// functions that the data files were made with. Texts in and out are UTF-8; files are
// code page 936 (or UTF-16LE when they start with FF FE; a UTF-8 byte order mark is read past,
// see profile_syntax.h). Values are read whole: the cut
// of the original platform's value buffer belongs to its readers, not to the files.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace base {

// Turns the bytes of a file into its text (UTF-8) as they come, piece by piece, so that a
// large file is never held both as it was read and as its text.
class ProfileTextDecoder {
public:
    // Told of the text's room when Expect has made it, before the text fills it.
    using RoomAdvice = void (*)(char* room, std::size_t bytes);

    // room: a string whose room the text may take (what it holds is dropped), so that a
    // reader of many files allocates once.
    explicit ProfileTextDecoder(std::string room = {}, RoomAdvice advice = nullptr);
    // The size of the whole file, when known: its text gets its room at once.
    void Expect(std::size_t fileBytes);
    void Append(std::string_view piece);
    // The text of all the pieces.
    std::string Finish();

private:
    enum class State { Start, Cp936, Utf16Le, Utf8Marked };
    void Detect();
    std::size_t Decode(std::string_view bytes, bool atEnd);

    State state_ = State::Start;
    RoomAdvice advice_;
    std::string text_;
    std::string held_;  // the first bytes until the encoding shows, then a cut character
};

// The text of a file's bytes.
std::string DecodeProfileText(std::string_view fileBytes);

// The number of lines of a text, near enough for the room of an index or a bound: exact
// (one more than its line ends) when all its lines end alike, fewer when they mix ends.
std::size_t CountProfileLines(std::string_view text);

// A profile file read in one pass; every lookup is answered from that pass, and values are
// views into the document's one text.
class ProfileDocument {
public:
    ProfileDocument();
    ~ProfileDocument();
    ProfileDocument(ProfileDocument&&) noexcept;
    ProfileDocument& operator=(ProfileDocument&&) noexcept;

    // Parses the raw bytes of a file.
    static ProfileDocument FromBytes(std::string_view fileBytes);
    // Parses the text of a file (DecodeProfileText, ProfileTextDecoder).
    static ProfileDocument FromText(std::string text);

    // The value of key in section after the reading rules (trimmed, one pair of quotes
    // removed, stored line breaks decoded), or nothing when the section or key is missing.
    // The view lasts as long as the document.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

    // The private-profile read: the value, or dflt with trailing spaces removed when it is
    // missing.
    std::string Read(std::string_view section, std::string_view key, std::string_view dflt) const;

private:
    struct Index;
    std::unique_ptr<Index> index_;
};

// Calls visit(name, value) for every key line of the first section named section (the
// caller's name, trimmed of spaces) in the text of a file, in the order of the file, with
// names and values after the reading rules. A name that stands twice is visited twice; by
// the reading rules the first counts. The views last for the call only. The one pass for a
// reader that takes the keys in their order, with no index.
using ProfileKeyVisit = void (*)(void* visitor, std::string_view name, std::string_view value);
void ForEachProfileKey(std::string_view text, std::string_view section, ProfileKeyVisit visit,
                       void* visitor);
template <typename Visitor>
void ForEachProfileKey(std::string_view text, std::string_view section, Visitor&& visitor) {
    ForEachProfileKey(
        text, section,
        [](void* held, std::string_view name, std::string_view value) {
            (*static_cast<std::remove_reference_t<Visitor>*>(held))(name, value);
        },
        &visitor);
}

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
