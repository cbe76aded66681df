/*
 * Builds shell lines that unpack a package with the archiver into a folder and delete it, each
 * path single-quoted so the shell takes it as one word.
 */
#include "updater/unpack_script.h"

std::string ShellQuote(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        // A quote ends the word, is added escaped, then the word reopens: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string UnpackLines(const std::string& archiver, const std::string& package,
                        const std::string& targetDir) {
    // The quoted folder directly follows -o, with no space between them.
    return ShellQuote(archiver) + " x " + ShellQuote(package) + " -o" + ShellQuote(targetDir) +
           " -y\n" + "rm -f -- " + ShellQuote(package) + "\n";
}

std::string RemoveScriptLine(const std::string& scriptPath) {
    return "rm -f -- " + ShellQuote(scriptPath);
}
