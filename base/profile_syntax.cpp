#include "base/profile_syntax.h"

#include "base/profile.h"
#include "base/text_codec.h"

namespace base::profile {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v';
}

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the unit at pos of text is the ASCII character c.
bool UnitIs(std::string_view text, std::size_t pos, std::size_t unitWidth, char c) {
    return text[pos] == c && (unitWidth == 1 || text[pos + 1] == '\0');
}

}  // namespace

Encoding DetectEncoding(std::string_view fileBytes) {
    return fileBytes.starts_with("\xFF\xFE") ? Encoding::Utf16Le : Encoding::Cp936;
}

std::size_t BodyStart(Encoding encoding) {
    return encoding == Encoding::Utf16Le ? 2 : 0;
}

std::size_t UnitWidth(Encoding encoding) {
    return encoding == Encoding::Utf16Le ? 2 : 1;
}

std::string DecodeText(std::string_view bytes, Encoding encoding) {
    return encoding == Encoding::Utf16Le ? DecodeUtf16Le(bytes) : DecodeCp936(bytes);
}

std::string EncodeText(std::string_view utf8, Encoding encoding) {
    return encoding == Encoding::Utf16Le ? EncodeUtf16Le(utf8) : EncodeCp936(utf8);
}

LineSpan NextLine(std::string_view text, std::size_t pos, std::size_t unitWidth) {
    // Whole units only: an odd last byte of UTF-16LE text stays in the last line.
    const std::size_t limit = text.size() - (text.size() - pos) % unitWidth;
    for (std::size_t end = pos; end < limit; end += unitWidth) {
        if (UnitIs(text, end, unitWidth, '\n')) {
            return {pos, end, end + unitWidth};
        }
        if (UnitIs(text, end, unitWidth, '\r')) {
            const std::size_t after = end + unitWidth;
            const bool crlf = after < limit && UnitIs(text, after, unitWidth, '\n');
            return {pos, end, crlf ? after + unitWidth : after};
        }
    }
    return {pos, text.size(), text.size()};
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
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

ParsedLine ParseLine(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';') {
        return {};
    }
    if (line.front() == '[') {
        const std::string_view name = line.substr(1, line.find(']') - 1);
        return {ParsedLine::Kind::Section, TrimBlanks(name), {}};
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    return {ParsedLine::Kind::Key, TrimBlanks(line.substr(0, equals)),
            TrimBlanks(line.substr(equals + 1))};
}

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

std::uint64_t NameHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the folded bytes
    for (char c : name) {
        hash = (hash ^ static_cast<unsigned char>(FoldAscii(c))) * 1099511628211ull;
    }
    return hash;
}

std::string SectionLine(std::string_view name) {
    std::string line = "[";
    line.append(name);
    line.push_back(']');
    return line;
}

std::string KeyLine(std::string_view key, std::string_view value) {
    std::string line(key);
    line.push_back('=');
    line.append(EncodeProfileValue(value));
    return line;
}

}  // namespace base::profile
