/*
 * Tells a profile file's encoding from its first bytes, decodes it, and parses the text line by
 * line into section headers, key lines and other lines. LineReader steps through the text with
 * NextLine and fills the caller's ParsedLine through ParseInto. The names and value are trimmed
 * views into the text, so the text must outlive them.
 */
#include "base/profile_syntax.h"

#include "base/byte_words.h"
#include "base/profile_value.h"
#include "base/text_codec.h"

namespace base::profile {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v';
}

// One line of a text: its content [begin, end) and its line end [end, next).
struct LineSpan {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

// The line that starts at pos.
LineSpan NextLine(std::string_view text, std::size_t pos) {
    // A CR LF pair counts as one break: for "a\r\nb" at 0, end is 1 and next is 3, while a lone CR
    // or LF takes one byte. A last line without a break ends at the text's end, so a trailing
    // break adds no empty line.
    const std::size_t end = words::FindEither(text, pos, '\n', '\r');
    if (end >= text.size()) {
        return {pos, text.size(), text.size()};
    }
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    return {pos, end, end + (crlf ? 2 : 1)};
}

// Fills line in place: the reader's pass calls this for every line, and a returned
// struct copied on would cost a stall (stores of one width read back at another).
void ParseInto(std::string_view text, ParsedLine& line) {
    text = TrimBlanks(text);
    line.kind = ParsedLine::Kind::Other;
    // A ';' starts a comment only as the first character after trimming, and an empty or blank
    // line is Other too.
    if (text.empty() || text.front() == ';') {
        return;
    }
    if (text.front() == '[') {
        // Without a ']' the search gives the text's size, as the '=' check below relies on, so
        // "[abc" names "abc". Text after the ']' is ignored.
        const std::size_t close = words::FindEither(text, 1, ']', ']');
        line.kind = ParsedLine::Kind::Section;
        line.name = TrimBlanks(text.substr(1, close - 1));
        return;
    }
    // The name ends at the first '=', so a value may itself hold '='.
    const std::size_t equals = words::FindEither(text, 0, '=', '=');
    if (equals == text.size()) {
        return;
    }
    line.kind = ParsedLine::Kind::Key;
    line.name = TrimBlanks(text.substr(0, equals));
    line.value = TrimBlanks(text.substr(equals + 1));
}

}  // namespace

Encoding DetectEncoding(std::string_view fileBytes) {
    if (fileBytes.starts_with("\xFF\xFE"))
        return Encoding::Utf16Le;
    return fileBytes.starts_with("\xEF\xBB\xBF") ? Encoding::Utf8Marked : Encoding::Cp936;
}

std::size_t BodyStart(Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf16Le:
            return 2;
        case Encoding::Utf8Marked:
            return 3;
        case Encoding::Cp936:
            break;
    }
    return 0;
}

std::string DecodeText(std::string_view bytes, Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf16Le:
            return DecodeUtf16Le(bytes);
        case Encoding::Utf8Marked:
            return IsValidUtf8(bytes) ? std::string(bytes) : DecodeCp936(bytes);
        case Encoding::Cp936:
            break;
    }
    return DecodeCp936(bytes);
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // Leads 0x80 to 0xC1 and above 0xF4 get length 0. These are a stray continuation byte, a
        // two-byte form that could only be overlong, or one beyond U+10FFFF.
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length == 0 || bytes.size() - i < length)
            return false;
        // The lead keeps its payload bits under mask 0x1F, 0x0F or 0x07 for two, three or four
        // bytes. E2 82 AC builds 0x02, then 0x82, then 0x20AC, which is at least 0x800. E0 80 80
        // builds 0, which is overlong and rejected.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto trail = static_cast<unsigned char>(bytes[i + k]);
            if ((trail & 0xC0) != 0x80)
                return false;
            code = code << 6 | (trail & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view TrimSpaces(std::string_view text) {
    // A name with no space at either end comes back unchanged at once, and one of spaces only
    // becomes empty.
    if (text.empty() || (text.front() != ' ' && text.back() != ' ')) {
        return text;  // how callers name sections and keys
    }
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool LineReader::Next(ParsedLine& line) {
    if (pos_ >= text_.size()) {
        return false;
    }
    const LineSpan span = NextLine(text_, pos_);
    ParseInto(text_.substr(span.begin, span.end - span.begin), line);
    pos_ = span.next;
    return true;
}

void AppendSectionLine(std::string& out, std::string_view name) {
    out.push_back('[');
    out.append(name);
    out.push_back(']');
}

void AppendKeyLine(std::string& out, std::string_view key, std::string_view value) {
    out.append(key);
    out.push_back('=');
    AppendStoredValue(out, value);
}

}  // namespace base::profile
