/*
 * Checks the exact text that ShellQuote, UnpackLines and RemoveScriptLine produce, then runs one
 * generated script with the real shell and 7za into folders named with shell syntax, checking that
 * each package unpacked into its own folder, every package and the script were deleted, and no
 * command substitution ran.
 */
#include "updater/unpack_script.h"

#include "platform/process.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(UnpackScript, LinesQuoteEveryName) {
    // A quote closes the quoted run, is escaped, and reopens it.
    EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
    // 7-Zip takes the output folder joined to -o, so the quoted path follows it directly.
    EXPECT_EQ(UnpackLines("/a/7za", "/a/temp1.7z", "/opt/My Apps/"),
              "'/a/7za' x '/a/temp1.7z' -o'/opt/My Apps/' -y\n"
              "rm -f -- '/a/temp1.7z'\n");
    EXPECT_EQ(RemoveScriptLine("/a/temp.sh"), "rm -f -- '/a/temp.sh'");
}

// The real shell and 7-Zip unpack into folders whose names a shell would otherwise act on;
// the packages and the script delete themselves.
TEST(UnpackScript, StrangeTargetFoldersAreOnlyNames) {
    const TestFolder work;
    const std::string marker = work.Path() + "owned";
    const std::string targets[] = {
        "My Apps/",
        "$(touch " + marker + ")/",
        "`touch " + marker + "`;x/",
        "it's \"quoted\" & more/",
        "程序 目录/",
        "-dash/",
    };
    const std::string archiver = LAUNCHER_APP_DIR "/update/7za";
    const std::string script = work.Path() + "temp.sh";
    std::string text;
    // Packages are numbered from 1, temp1.7z onward.
    for (std::size_t i = 0; i < std::size(targets); ++i) {
        const std::string package = work.Path() + "temp" + std::to_string(i + 1) + ".7z";
        Make7z(package, {{"launcher.txt", "new " + std::to_string(i)}, {"data/a.data", "d"}});
        std::filesystem::create_directories(work.Path() + targets[i]);
        text += UnpackLines(archiver, package, work.Path() + targets[i]);
    }
    // The removal line comes last, after every unpack line.
    WriteFile(script, text + RemoveScriptLine(script));

    EXPECT_EQ(platform::RunAndWait("/bin/sh", {script}), 0);

    for (std::size_t i = 0; i < std::size(targets); ++i) {
        EXPECT_EQ(ReadFile(work.Path() + targets[i] + "launcher.txt"), "new " + std::to_string(i))
            << targets[i];
        EXPECT_EQ(ReadFile(work.Path() + targets[i] + "data/a.data"), "d");
        EXPECT_FALSE(Exists(work.Path() + "temp" + std::to_string(i + 1) + ".7z"));
    }
    // The marker would exist had $(...) or backticks been expanded.
    EXPECT_FALSE(Exists(marker));
    EXPECT_FALSE(Exists(script));
}

}  // namespace
