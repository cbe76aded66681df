#pragma once
// Words of a command line as a POSIX shell splits them, without running or expanding
// anything: the parameters of a launch item become a program's arguments this way.

#include <string>
#include <string_view>
#include <vector>

namespace base {

// Splits text into words the way a POSIX shell splits the words of a simple command:
// blanks (space, tab, line breaks) separate words; a backslash outside quotes takes the
// next character as it is (a backslash before a line break joins the lines); single quotes
// keep everything up to the next single quote; double quotes keep everything up to the
// next unescaped double quote, where a backslash escapes only $ ` " \ and a line break.
// Nothing is expanded and nothing is an operator: $(...), `...`, $NAME, ~, *, ; | & < >
// stay plain characters of their word. '' and "" make an empty word. A quote that is
// never closed runs to the end of the text.
std::vector<std::string> SplitShellWords(std::string_view text);

// The word quoted so that SplitShellWords gives it back unchanged: as it is when it holds
// only characters no shell treats specially, otherwise in single quotes.
std::string QuoteShellWord(std::string_view word);

// The words quoted and joined by single spaces.
std::string JoinShellWords(const std::vector<std::string>& words);

}  // namespace base
