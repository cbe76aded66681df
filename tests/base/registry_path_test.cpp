/*
 * Checks SplitRegistryPath. A path is accepted only when it starts with one of five root names,
 * spelled in full and in capitals, followed by a backslash. The last backslash splits the rest
 * into key path and value name. So "HKEY_USERS\a\" gives key "a" with an empty value name, and
 * "HKEY_CURRENT_USER\Value" gives an empty key path.
 */
#include "base/registry_path.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(SplitRegistryPath, TakesOnlyTheFiveRootsExactly) {
    struct Case {
        const char* path;
        bool valid;
        const char* keyPath;
        const char* valueName;
    };
    const Case cases[] = {
        {R"(HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Run\[OlvadiII])", true,
         R"(SOFTWARE\Microsoft\Windows\CurrentVersion\Run)", "[OlvadiII]"},
        {R"(HKEY_CURRENT_USER\Value)", true, "", "Value"},
        {R"(HKEY_USERS\a\)", true, "a", ""},
        {"HKEY_CLASSES_ROOT\\x", true, "", "x"},
        {"HKEY_CURRENT_CONFIG\\x", true, "", "x"},
        {"HKEY_LOCAL_MACHINE", false, "", ""},  // no "\": nothing to touch
        {R"(hkey_local_machine\x)", false, "", ""},
        {R"(\SOFTWARE\x)", false, "", ""},
        {R"(HKLM\SOFTWARE\x)", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<RegistryPath> split = SplitRegistryPath(c.path);
        // ASSERT rather than EXPECT, so that a wrongly accepted path is never dereferenced below.
        ASSERT_EQ(split.has_value(), c.valid) << c.path;
        // Rejected paths have no parts; their keyPath and valueName columns are not checked.
        if (!split)
            continue;
        EXPECT_EQ(split->keyPath, c.keyPath) << c.path;
        EXPECT_EQ(split->valueName, c.valueName) << c.path;
    }
}

}  // namespace
}  // namespace base
