/*
 * Tests how base::SplitCommandLine cuts a launch line into tokens, leaving out the program name,
 * and how ReadUpdaterTokens accepts a token list and fills the updater state from it. Each test
 * walks a const array of cases and prints the failing input beside the expectation, so a new case
 * needs only a row.
 */
#include "base/command_line.h"
#include "updater/start_updater.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;

TEST(SplitCommandLine, Table) {
    struct Case {
        std::string line;
        Tokens tokens;
    };
    const std::string gbkFolder = "D:\\\xb3\xcc\xd0\xf2\\";  // D:\程序\ in code page 936
    // An empty quoted pair still gives an empty token, and a quote left open runs to the end of
    // the line.
    const Case cases[] = {
        {"update.exe Zentra_Update 1.0.0.3 2412 C:\\Apps\\Launcher\\",
         {"Zentra_Update", "1.0.0.3", "2412", "C:\\Apps\\Launcher\\"}},
        // A folder with a blank arrives cut unless it is quoted.
        {"update Zentra_Update 1 2 C:\\My Apps\\", {"Zentra_Update", "1", "2", "C:\\My", "Apps\\"}},
        {"update Zentra_Update 1 2 \"/home/u/My Apps/\"",
         {"Zentra_Update", "1", "2", "/home/u/My Apps/"}},
        // The program name: quoted (blanks inside) or up to the first blank.
        {"\"C:\\Program Files\\update.exe\" a b", {"a", "b"}},
        {"\"C:\\Program Files\\update.exe\"a", {"a"}},
        {"update", {}},
        {"", {}},
        {"\"unclosed name a b", {}},
        // Runs of characters below 33 separate; a quote ends an unquoted token.
        {"update \t a\x01\x1f  b\r\n", {"a", "b"}},
        {"update ab\"cd\"ef", {"ab", "cd", "ef"}},
        {"update \"\" x", {"", "x"}},
        {"update \"open to the end", {"open to the end"}},
        // Multi-byte characters stay whole: UTF-8 and code page 936 alike.
        {"update 程序 \"我的 文件夹/\"", {"程序", "我的 文件夹/"}},
        {"update " + gbkFolder + " x", {gbkFolder, "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::SplitCommandLine(c.line), c.tokens) << c.line;
}

TEST(ReadUpdaterTokens, AcceptsOnlyTheLaunchersFourTokens) {
    struct Case {
        Tokens tokens;
        bool accepted;
    };
    // Acceptance needs at least four tokens, with the first exactly Zentra_Update (case and a
    // trailing blank count) and the second and third not empty. Tokens past the fourth are
    // ignored, even empty ones.
    const Case cases[] = {
        {{"Zentra_Update", "1.0.0.3", "2412", "/opt/My Apps/launcher/"}, true},
        {{"Zentra_Update", "1.0.0.3", "2412", "/opt/l/", "extra", ""}, true},
        {{}, false},
        {{"Zentra_Update", "1.0.0.3", "2412"}, false},
        {{"Zentra_Update", "1.0.0.3", "", "/opt/l/"}, false},
        {{"Zentra_Update", "", "2412", "/opt/l/"}, false},
        {{"zentra_update", "1.0.0.3", "2412", "/opt/l/"}, false},
        {{"Zentra_Update ", "1.0.0.3", "2412", "/opt/l/"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadUpdaterTokens(c.tokens, "/app/update/").has_value(), c.accepted)
            << ::testing::PrintToString(c.tokens);

    // The second argument becomes appDir as given, and the fourth token, blanks and all, becomes
    // targetDir.
    const auto state =
        ReadUpdaterTokens({"Zentra_Update", "1.0.0.3", "2412", "/opt/My Apps/l/"}, "/u/");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->appDir, "/u/");
    EXPECT_EQ(state->currentVersion, "1.0.0.3");
    EXPECT_EQ(state->launcherPid, 2412);
    EXPECT_EQ(state->targetDir, "/opt/My Apps/l/");
}

TEST(ReadUpdaterTokens, PidIsTheLeadingNumberCutTowardsZero) {
    // The pid token is read as its leading number: leading blanks are skipped, trailing text is
    // ignored, an exponent counts (1e3 gives 1000), and no digits give 0.
    const std::pair<std::string, int> cases[] = {
        {"2412", 2412}, {"  77.9x", 77}, {"abc", 0}, {"-5", -5}, {"1e3", 1000}};
    // The result is dereferenced unchecked, so every case must be accepted; a non-empty token such
    // as abc is enough.
    for (const auto& [token, pid] : cases)
        EXPECT_EQ(ReadUpdaterTokens({"Zentra_Update", "1", token, "/t/"}, "/u/")->launcherPid, pid)
            << token;
}

}  // namespace
