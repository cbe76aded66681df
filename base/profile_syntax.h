#pragma once
// The line rules of profile files, shared by the reader and the writers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace base::profile {

// A file that starts with FF FE is UTF-16LE. One that starts with the UTF-8 byte order mark
// (EF BB BF, which text editors add) is UTF-8 when the rest is valid UTF-8, else code page
// 936; the mark itself is read past. Any other file is code page 936.
enum class Encoding { Cp936, Utf16Le, Utf8Marked };
// Needs the first three bytes of the file (or all, when it is shorter).
Encoding DetectEncoding(std::string_view fileBytes);
// Where the text starts: after the byte order mark.
std::size_t BodyStart(Encoding encoding);
// The file's text (after the mark) as UTF-8.
std::string DecodeText(std::string_view bytes, Encoding encoding);
// Whether bytes are valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Blanks (space, TAB, VT) removed from both ends.
std::string_view TrimBlanks(std::string_view text);
// Spaces alone removed from both ends: how a caller's section and key names are taken.
std::string_view TrimSpaces(std::string_view text);

// What one decoded line is. Names and the value are views into the line, trimmed; the
// value is as stored (quotes and escapes still in it).
struct ParsedLine {
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    std::string_view name;
    std::string_view value;
};

// The lines of a whole single-byte text, parsed one after the other: the reader's one
// pass over a file, at one call per line. A line ends at CR LF, a lone LF or a lone CR.
class LineReader {
public:
    // Reads from pos, which must be where a line starts, or where a key's name starts (a
    // key line then reads the same: no key name begins with '[' or ';').
    explicit LineReader(std::string_view text, std::size_t pos = 0) : text_(text), pos_(pos) {}
    // Parses the next line into line (its name and value only where its kind has them);
    // false at the end of the text.
    bool Next(ParsedLine& line);
    // Where the next line starts.
    std::size_t Position() const { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_;
};

// Append a line as the writers write it, without its CR LF; a value goes in the form that
// reads back as itself (AppendStoredValue).
inline constexpr std::string_view kLineEnd = "\r\n";
void AppendSectionLine(std::string& out, std::string_view name);
void AppendKeyLine(std::string& out, std::string_view key, std::string_view value);

}  // namespace base::profile
