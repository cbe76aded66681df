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
    if (text.empty() || text.front() == ';') {
        return;
    }
    if (text.front() == '[') {
        const std::size_t close = words::FindEither(text, 1, ']', ']');
        line.kind = ParsedLine::Kind::Section;
        line.name = TrimBlanks(text.substr(1, close - 1));
        return;
    }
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
    return fileBytes.starts_with("\xFF\xFE") ? Encoding::Utf16Le : Encoding::Cp936;
}

std::size_t BodyStart(Encoding encoding) {
    return encoding == Encoding::Utf16Le ? 2 : 0;
}

std::string DecodeText(std::string_view bytes, Encoding encoding) {
    return encoding == Encoding::Utf16Le ? DecodeUtf16Le(bytes) : DecodeCp936(bytes);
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
