// Paths go through UTF-16, never the narrow (ANSI) code page: under code page 936 the narrow
// calls see a name in GBK, ours in UTF-8, and both name the same file.

#include "platform/files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

// The test run says which code page it set up (Wine takes it from the locale name).
TEST(CodePage, TheNarrowCodePageIsTheOneTheRunAskedFor) {
    const char* expected = std::getenv("LAUNCHER_EXPECT_ACP");
    if (!expected)
        GTEST_SKIP() << "LAUNCHER_EXPECT_ACP is not set";
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
}

TEST(CodePage, TheNarrowCallsSeeOurNamesInTheNarrowCodePage) {
    test_support::TempFolder temp;
    ASSERT_TRUE(temp.isValid());
    const std::string name = "数据表.data";
    ASSERT_TRUE(WriteWholeFile(temp.path() + "/" + name, "bytes"));

    WIN32_FIND_DATAA narrow{};
    const HANDLE search = FindFirstFileA((temp.path() + "/*.data").c_str(), &narrow);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    // UTF-8 bytes handed to a narrow call would have made another name.
    if (GetACP() == 936) {
        EXPECT_EQ(std::string(narrow.cFileName), "\xca\xfd\xbe\xdd\xb1\xed.data");
    }
    EXPECT_NE(std::string(narrow.cFileName), name);
    EXPECT_TRUE(FileExists(temp.path() + "/" + name));

    const auto entries = ListFolder(temp.path());
    ASSERT_TRUE(entries && entries->size() == 1);
    EXPECT_EQ(entries->front().name, name);
    EXPECT_EQ(ReadWholeFile(temp.path() + "/" + name, 100).bytes, "bytes");
}

}  // namespace
}  // namespace platform
