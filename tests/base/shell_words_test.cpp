/*
 * Checks SplitShellWords against written cases and, off Windows, against /bin/sh itself. It also
 * checks that JoinShellWords and QuoteShellWord build lines which both the splitter and the real
 * shell split back into the original words.
 */
#include "base/shell_words.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace base {
namespace {

using Words = std::vector<std::string>;

// Space, tab, CR and LF separate words. Adjacent quoted and bare parts join into one word, and $,
// backticks, ~, globs and ;|&> stay literal. Backslash-newline vanishes inside and outside double
// quotes, and in double quotes "\q" keeps its backslash while "\"" and "\$" lose theirs. An
// unclosed quote runs to the end, and a final lone backslash stays.
TEST(SplitShellWords, SplitsAsAShellWouldWithoutExpanding) {
    struct Case {
        const char* text;
        Words words;
    };
    const Case cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"a b\tc\r\nd", {"a", "b", "c", "d"}},
        {"  lead  trail  ", {"lead", "trail"}},
        {"'a b' \"c d\"", {"a b", "c d"}},
        {"x'a b'y\"c\"z", {"xa bycz"}},
        {"'' \"\" a", {"", "", "a"}},
        {R"(a\ b c\"d \\)", {"a b", "c\"d", "\\"}},
        {R"("a\"b" "\$x" "\q" 'a\b')", {"a\"b", "$x", "\\q", "a\\b"}},
        {"$(rm -rf /) `id` $HOME ~ *.txt a;b|c&d>e",
         {"$(rm", "-rf", "/)", "`id`", "$HOME", "~", "*.txt", "a;b|c&d>e"}},
        {"-n --flag=\"with space\"", {"-n", "--flag=with space"}},
        {"中文 '参数 一'", {"中文", "参数 一"}},
        {"a\\\nb", {"ab"}},
        {"\"a\\\nb\"", {"ab"}},
        {"'never closed", {"never closed"}},
        {"\"never \\\" closed", {"never \" closed"}},
        {"end\\", {"end\\"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitShellWords(c.text), c.words) << c.text;
}

// Compared with a real POSIX shell, which Windows lacks.
#ifndef _WIN32
// What /bin/sh makes of a command line of printf's words, each ended by a NUL.
Words wordsOfRealShell(const std::string& line) {
    // printf prints each argument followed by a NUL, so words holding blanks or line breaks come
    // back whole; the line itself is left unquoted for the shell to split.
    const std::string command = "printf '%s\\0' " + line;
    // The command is quoted so that popen's own shell passes it to sh -c as one word; this helper
    // therefore relies on QuoteShellWord too.
    FILE* shell = popen(("sh -c " + QuoteShellWord(command)).c_str(), "r");
    std::string output;
    char buffer[256];
    // Reads until fread returns 0.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, shell)) > 0;)
        output.append(buffer, n);
    pclose(shell);
    Words words;
    // Each NUL ends one word, so an empty argument yields an empty word.
    for (std::size_t start = 0, end; (end = output.find('\0', start)) != std::string::npos;
         start = end + 1)
        words.push_back(output.substr(start, end - start));
    return words;
}

// These lines avoid $, backticks and glob characters, so the real shell has nothing to expand and
// must agree exactly.
TEST(SplitShellWords, AgreesWithTheRealShellWhereNothingWouldExpand) {
    for (const char* line : {"a b  c", "'a b' \"c d\" e\\ f", R"("a\"b" "\q" 'x\y' \\z)",
                             "x'a b'y\"c\"z", "'' \"\"", "中文 '参数 一'", "a\\\nb"})
        EXPECT_EQ(SplitShellWords(line), wordsOfRealShell(line)) << line;
}

// The words cover the empty word, a leading dash, quotes, backslashes, tabs, line breaks, globs
// and command substitution.
TEST(QuoteShellWord, EveryWordComesBackWholeThroughTheRealShell) {
    const Words words = {"plain", "with space", "it's",    "$(touch /tmp/x)", "`id`",
                         "",      "-lead",      "a\"b\\c", "tab\there",       "line\nbreak",
                         "*?[",   "中文 名",    "~/home",  "trail/",          "a;b|c&d"};
    const std::string line = JoinShellWords(words);
    EXPECT_EQ(SplitShellWords(line), words);
    EXPECT_EQ(wordsOfRealShell(line), words);
    // A word of only letters, digits, '-', '_' and '.' comes back unquoted, as does non-ASCII
    // text.
    EXPECT_EQ(QuoteShellWord("safe-word_1.txt"), "safe-word_1.txt");
    EXPECT_EQ(QuoteShellWord("中文"), "中文");
}
#endif

}  // namespace
}  // namespace base
