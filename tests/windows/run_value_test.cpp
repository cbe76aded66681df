// Start with the system on Windows: the Run value of the user, written, read back through
// the registry itself and deleted.

#include "platform/registry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

namespace platform {
namespace {

constexpr wchar_t kUserRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::optional<std::wstring> userRunValue(const wchar_t* name) {
    wchar_t text[1024];
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, kUserRunKey, name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

TEST(RunValue, WrittenQuotedReadBackAndDeleted) {
    // The launcher's own path names the machine's Run key; the user's takes the value.
    const std::string path =
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\[LauncherTest]";
    static_cast<void>(DeleteRegistryValue(path));  // a value left by an earlier run, if any
    EXPECT_FALSE(RegistryValueExists(path));

    ASSERT_TRUE(WriteRegistryText(path, "C:\\程序 文件\\launcher.exe"));
    EXPECT_TRUE(RegistryValueExists(path));
    EXPECT_EQ(userRunValue(L"[LauncherTest]"), L"\"C:\\程序 文件\\launcher.exe\"");

    EXPECT_TRUE(DeleteRegistryValue(path));
    EXPECT_FALSE(RegistryValueExists(path));
    EXPECT_FALSE(userRunValue(L"[LauncherTest]"));
    EXPECT_FALSE(DeleteRegistryValue(path));
}

TEST(RunValue, PathsOutsideARunKeyTouchNothing) {
    for (const char* path : {"HKEY_CURRENT_USER\\Software\\LauncherTest\\[LauncherTest]",
                             "HKEY_NOWHERE\\Software\\Run\\[LauncherTest]", "no separator",
                             "HKEY_CURRENT_USER\\Software\\Run\\"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(WriteRegistryText(path, "C:\\launcher.exe"));
        EXPECT_FALSE(RegistryValueExists(path));
        EXPECT_FALSE(DeleteRegistryValue(path));
    }
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\LauncherTest", 0, KEY_READ, &key),
              ERROR_SUCCESS);
}

}  // namespace
}  // namespace platform
