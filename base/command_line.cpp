/*
 * Splits a command line in one pass from left to right: the program name is skipped first, then
 * each round drops separators and reads either a quoted token or a bare one.
 */
#include "base/command_line.h"

namespace base {
namespace {

constexpr char kQuote = '"';

bool IsSeparator(char c) {
    // The unsigned cast keeps bytes of 128 and more, which are negative where char is signed, from
    // counting as separators.
    return static_cast<unsigned char>(c) < 33;
}

std::size_t SkipProgramName(std::string_view line) {
    if (!line.empty() && line.front() == kQuote) {
        const std::size_t closing = line.find(kQuote, 1);
        return closing == std::string_view::npos ? line.size() : closing + 1;
    }
    const std::size_t blank = line.find(' ');
    return blank == std::string_view::npos ? line.size() : blank;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> tokens;
    std::size_t pos = SkipProgramName(commandLine);
    while (true) {
        while (pos < commandLine.size() && IsSeparator(commandLine[pos]))
            ++pos;
        if (pos >= commandLine.size())
            return tokens;
        if (commandLine[pos] == kQuote) {
            const std::size_t closing = commandLine.find(kQuote, pos + 1);
            const std::size_t end =
                closing == std::string_view::npos ? commandLine.size() : closing;
            tokens.emplace_back(commandLine.substr(pos + 1, end - pos - 1));
            // An unclosed quote runs the token to the end of the line; otherwise the scan resumes
            // just past the closing quote.
            pos = end == commandLine.size() ? end : end + 1;
            continue;
        }
        const std::size_t start = pos;
        while (pos < commandLine.size() && !IsSeparator(commandLine[pos]) &&
               commandLine[pos] != kQuote)
            ++pos;
        tokens.emplace_back(commandLine.substr(start, pos - start));
    }
}

}  // namespace base
