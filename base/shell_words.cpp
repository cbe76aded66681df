/*
 * Splits a command line into words in one left-to-right scan that tracks only the current word and
 * whether one has begun, following POSIX quoting without expanding anything. QuoteShellWord goes
 * the other way, leaving a word bare or wrapping it in single quotes, and JoinShellWords joins the
 * quoted words with spaces.
 */
#include "base/shell_words.h"

namespace base {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Characters that keep their meaning inside double quotes when a backslash precedes them.
bool escapableInDoubleQuotes(char c) {
    return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

// Bytes from 0x80 up count as plain, so a UTF-8 word goes unquoted.
bool plainForShell(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') ||
           std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

// Reads a quoted part that starts after its opening quote at i; leaves i after the closing
// quote (or at the end).
void readQuoted(std::string_view text, std::size_t& i, char quote, std::string& word) {
    while (i < text.size() && text[i] != quote) {
        if (quote == '"' && text[i] == '\\' && i + 1 < text.size() &&
            escapableInDoubleQuotes(text[i + 1])) {
            // An escaped line break inside double quotes is removed, which joins the lines.
            if (text[i + 1] != '\n')
                word += text[i + 1];
            i += 2;
            continue;
        }
        word += text[i++];
    }
    // Steps over the closing quote; an unclosed quote has already consumed the rest of the text.
    if (i < text.size())
        ++i;
}

}  // namespace

std::vector<std::string> SplitShellWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word.empty() so that '' or "" still yields an empty word.
    bool inWord = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isBlank(c)) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            ++i;
            continue;
        }
        if (c == '\\') {
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                i += 2;
                continue;
            }
            inWord = true;
            // A backslash at the very end has nothing to escape and stays itself.
            word += i + 1 < text.size() ? text[i + 1] : '\\';
            // At the last character this moves i one past the end, which ends the loop.
            i += 2;
            continue;
        }
        inWord = true;
        ++i;
        if (c == '\'' || c == '"')
            readQuoted(text, i, c, word);
        else
            word += c;
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::string QuoteShellWord(std::string_view word) {
    // An empty word starts as not plain, so it is written as ''.
    bool plain = !word.empty();
    for (const char c : word)
        plain = plain && plainForShell(c);
    if (plain)
        return std::string(word);
    std::string quoted = "'";
    for (const char c : word) {
        // A single quote cannot appear inside single quotes, so it closes the quote, adds an
        // escaped quote and reopens: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string JoinShellWords(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty())
            line += ' ';
        line += QuoteShellWord(word);
    }
    return line;
}

}  // namespace base
