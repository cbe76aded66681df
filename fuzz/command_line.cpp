// The command-line tokenizers on any text: the updater's split of its own command line, and
// the shell-word split of an item's parameters, whose quoting must give every word back.

#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/shell_words.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    (void)base::SplitCommandLine(text);

    const std::vector<std::string> words = base::SplitShellWords(text);
    fuzz::Require(base::SplitShellWords(base::JoinShellWords(words)) == words,
                  "joined shell words split back into the same words");
    fuzz::Require(base::SplitShellWords(base::QuoteShellWord(text)) ==
                      std::vector<std::string>{std::string(text)},
                  "a quoted word splits back into itself");
    return 0;
}
