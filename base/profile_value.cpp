#include "base/profile_value.h"

#include <optional>

#include "base/byte_words.h"
#include "base/profile_syntax.h"

namespace base {
namespace {

// How a value keeps its line breaks.
//
// A line break must never reach the file: the reading rules would end the value there and
// read the rest as lines of their own, possibly as keys or sections. A value that holds CR
// or LF is therefore written on one line in this form:
//
//     '\lines:<text>'
//
// that is: a single quote, the tag \lines: and the text with every CR written as the two
// characters \r, every LF as \n and every backslash as \\, then a single quote.
// "a\r\nb" is written '\lines:a\r\nb', "x\ny\rz" is written '\lines:x\ny\rz', and the
// text "C:\dir" + CR LF + "[data1]" is written '\lines:C:\\dir\r\n[data1]'. Each break
// comes back as exactly what it was (CR LF, LF or CR).
//
// Why this cannot be mistaken for another value:
// - Values without CR or LF are never written in it, so they stay byte for byte as they
//   were; and this writer never writes any other value as a single-quoted text (a value
//   that begins and ends with the same quote is wrapped in double quotes), so no value
//   it writes in another form reads as an encoded one.
// - The reader decodes only the exact form: single quotes around the whole value, the tag,
//   no backslash other than \r, \n and \\, and at least one \r or \n. A value written by
//   hand that merely looks similar (a quoted Windows path such as 'C:\new\readme') keeps
//   its ordinary meaning.
// - A reader that does not know the form removes the quotes and sees one odd-looking
//   value; no line of the file changes, so it never sees another key or section.
constexpr std::string_view kBreakTag = "\\lines:";

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

bool HasMatchingQuotes(std::string_view text) {
    return text.size() >= 2 && IsQuote(text.front()) && text.front() == text.back();
}

void AppendBreaksForm(std::string& out, std::string_view value) {
    out.push_back('\'');
    out.append(kBreakTag);
    for (char c : value) {
        switch (c) {
            case '\r':
                out.append("\\r");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\\':
                out.append("\\\\");
                break;
            default:
                out.push_back(c);
        }
    }
    out.push_back('\'');
}

}  // namespace

namespace profile {

std::optional<std::string> DecodeLineBreakForm(std::string_view stored) {
    if (stored.size() < kBreakTag.size() + 2 || stored.front() != '\'' || stored.back() != '\'' ||
        !stored.substr(1).starts_with(kBreakTag)) {
        return std::nullopt;
    }
    const std::string_view body =
        stored.substr(1 + kBreakTag.size(), stored.size() - 2 - kBreakTag.size());
    std::string value;
    value.reserve(body.size());
    bool sawBreak = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\') {
            value.push_back(body[i]);
            continue;
        }
        const char escaped = ++i < body.size() ? body[i] : '\0';
        if (escaped == 'r' || escaped == 'n') {
            value.push_back(escaped == 'r' ? '\r' : '\n');
            sawBreak = true;
        } else if (escaped == '\\') {
            value.push_back('\\');
        } else {
            return std::nullopt;
        }
    }
    return sawBreak ? std::optional<std::string>(std::move(value)) : std::nullopt;
}

void AppendStoredValue(std::string& out, std::string_view value) {
    if (words::FindEither(value, 0, '\r', '\n') != value.size()) {
        AppendBreaksForm(out, value);
        return;
    }
    // Blanks at either end would be trimmed and a pair of quotes removed on reading; a
    // pair of double quotes around the value keeps both.
    const bool quoted = TrimBlanks(value).size() != value.size() || HasMatchingQuotes(value);
    if (quoted) {
        out.push_back('"');
    }
    out.append(value);
    if (quoted) {
        out.push_back('"');
    }
}

std::string_view UnquotedValue(std::string_view stored) {
    return HasMatchingQuotes(stored) ? stored.substr(1, stored.size() - 2) : stored;
}

}  // namespace profile
}  // namespace base
