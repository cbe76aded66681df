#pragma once
// Splitting a program's command-line text into its tokens, the way the updater has always
// read the line that the launcher writes for it.

#include <string>
#include <string_view>
#include <vector>

namespace base {

// The tokens after the program name. The name is skipped: up to and including the second
// double quote when the line starts with one, else up to the first blank. Tokens are
// separated by runs of characters below 33. A token that starts with a double quote runs
// to the next one (the quotes are dropped, blanks inside stay, "" is an empty token); any
// other token ends before a character below 33 or a double quote. Bytes of 128 and more
// (the parts of a UTF-8 or double-byte character) are plain token characters, so such a
// character is never split nor taken for a separator or a quote.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace base
