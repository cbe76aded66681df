// Paths go through UTF-16, never the narrow (ANSI) code page: under a code page 936 locale a
// name that the code page lacks is lost on the narrow path and kept on ours.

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

TEST(CodePage, NamesKeepWhatTheNarrowCodePageCannotHold) {
    test_support::TempFolder temp;
    ASSERT_TRUE(temp.isValid());
    const std::string name = "表\xf0\x9f\x98\x80.data";  // a code page 936 character and an emoji
    ASSERT_TRUE(WriteWholeFile(temp.path() + "/" + name, "bytes"));

    WIN32_FIND_DATAA narrow{};
    const HANDLE search = FindFirstFileA((temp.path() + "/*.data").c_str(), &narrow);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    if (GetACP() == 936)
        EXPECT_EQ(std::string(narrow.cFileName).substr(0, 2), "\xb1\xed");  // 表 in GBK
    EXPECT_NE(std::string(narrow.cFileName), name);

    const auto entries = ListFolder(temp.path());
    ASSERT_TRUE(entries && entries->size() == 1);
    EXPECT_EQ(entries->front().name, name);
    EXPECT_EQ(ReadWholeFile(temp.path() + "/" + name, 100).bytes, "bytes");
}

}  // namespace
}  // namespace platform
