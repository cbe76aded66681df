#include "key_by_key_write.h"
#include "support/utf16_text.h"

#include "base/profile_index.h"
#include "base/profile_syntax.h"
#include "base/text_codec.h"

namespace base_test {
namespace {

using base::profile::Encoding;
using base::profile::ParsedLine;

// One line of the file's bytes: its content [begin, end) and its line end [end, next).
struct LineSpan {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

// Whether the unit at pos is the ASCII character c (a unit is 2 bytes in UTF-16LE).
bool UnitIs(std::string_view bytes, std::size_t pos, std::size_t width, char c) {
    return pos + width <= bytes.size() && bytes[pos] == c && (width == 1 || bytes[pos + 1] == 0);
}

// The line that starts at pos: it ends at CR LF, a lone LF or a lone CR. An odd last byte
// of UTF-16LE bytes stays in the last line.
LineSpan NextLine(std::string_view bytes, std::size_t pos, std::size_t width) {
    for (std::size_t end = pos; end + width <= bytes.size(); end += width) {
        if (UnitIs(bytes, end, width, '\n')) {
            return {pos, end, end + width};
        }
        if (UnitIs(bytes, end, width, '\r')) {
            const bool crlf = UnitIs(bytes, end + width, width, '\n');
            return {pos, end, end + (crlf ? 2 : 1) * width};
        }
    }
    return {pos, bytes.size(), bytes.size()};
}

ParsedLine ParseOneLine(std::string_view text) {
    ParsedLine line;
    base::profile::LineReader(text).Next(line);
    return line;
}

std::string EncodeText(std::string_view utf8, Encoding encoding) {
    return encoding == Encoding::Utf16Le ? test_support::EncodeUtf16Le(utf8)
                                         : base::EncodeCp936(utf8);
}

// Where a key write goes in an existing file: the line of the key to replace, or the
// offset to insert a new key line at.
struct KeyPlace {
    bool sectionFound = false;
    bool keyFound = false;
    LineSpan keyLine{};
    std::string keyName;  // the key's spelling in the file
    std::size_t insertAt = 0;
    bool lastLineOpen = false;  // the last line has no line end
};

// Looks in the first section named section for key, keeping the end of the last key line
// (or of the header) as the place for a new key.
KeyPlace FindKeyPlace(std::string_view bytes, Encoding encoding, std::string_view section,
                      std::string_view key) {
    KeyPlace place;
    bool inSection = false;
    const std::size_t width = encoding == Encoding::Utf16Le ? 2 : 1;
    for (std::size_t pos = base::profile::BodyStart(encoding); pos < bytes.size();) {
        const LineSpan span = NextLine(bytes, pos, width);
        const std::string text =
            base::profile::DecodeText(bytes.substr(span.begin, span.end - span.begin), encoding);
        const ParsedLine line = ParseOneLine(text);
        if (line.kind == ParsedLine::Kind::Section) {
            inSection = !place.sectionFound && base::profile::NamesEqual(line.name, section);
            if (inSection) {
                place.sectionFound = true;
                place.insertAt = span.next;
            }
        } else if (line.kind == ParsedLine::Kind::Key && inSection) {
            if (base::profile::NamesEqual(line.name, key)) {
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

}  // namespace

std::string WriteKey(std::string_view fileBytes, std::string_view section, std::string_view key,
                     std::string_view value) {
    section = base::profile::TrimSpaces(section);
    key = base::profile::TrimSpaces(key);
    const std::string bytes(fileBytes);
    const Encoding encoding = base::profile::DetectEncoding(bytes);
    const KeyPlace place = FindKeyPlace(bytes, encoding, section, key);
    std::string lines;
    if (place.keyFound) {
        base::profile::AppendKeyLine(lines, place.keyName, value);
        return bytes.substr(0, place.keyLine.begin) + EncodeText(lines, encoding) +
               bytes.substr(place.keyLine.end);
    }
    const std::size_t insertAt = place.sectionFound ? place.insertAt : bytes.size();
    if (insertAt == bytes.size() && place.lastLineOpen) {
        lines.append(base::profile::kLineEnd);
    }
    if (!place.sectionFound) {
        base::profile::AppendSectionLine(lines, section);
        lines.append(base::profile::kLineEnd);
    }
    base::profile::AppendKeyLine(lines, key, value);
    lines.append(base::profile::kLineEnd);
    return bytes.substr(0, insertAt) + EncodeText(lines, encoding) + bytes.substr(insertAt);
}

}  // namespace base_test
