#pragma once
// The shell script that unpacks the downloaded packages into the launcher's folder, deletes
// them and finally itself. Every name is quoted for the shell, so no folder or file name can
// run a command, whatever characters it holds.

#include <string>
#include <string_view>

// text as one shell word in single quotes (a quote inside becomes '\'').
std::string ShellQuote(std::string_view text);

// The two lines of one package: unpack it with the archiver into targetDir (overwriting
// without asking), then delete it.
std::string UnpackLines(const std::string& archiver, const std::string& package,
                        const std::string& targetDir);

// The script's last line, without a line end: it deletes the script itself.
std::string RemoveScriptLine(const std::string& scriptPath);
